// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fake_due_time.h"
#include "fake_host_resolver.h"
#include "fake_timer.h"
#include "fake_udp_transport.h"
#include "fake_utc_clock.h"
#include "recording_clipboard.h"
#include "recording_clock_setter.h"
#include "recording_information_box.h"
#include "recording_url_opener.h"
#include "scratch_directory.h"
#include "settings/settings_store.h"
#include "ui/activity_log_model.h"
#include "ui/qt/main_window.h"
#include "ui/web_links.h"

namespace tokeiro::window_test {

using testing::FakeHostResolver;
using testing::FakeTimer;
using testing::FakeUdpTransport;
using testing::FakeUtcClock;
using testing::ReadBytes;
using testing::RecordingClockSetter;
using testing::RecordingUrlOpener;

// A main window on fakes, with its settings in a scratch directory of its own.
class MainWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { window_.reset(); }

  // The name is UTF-8; a plain path would read it in the ANSI code page on Windows.
  std::filesystem::path SettingsFile() const { return scratch_ / kSettingsFileName; }
  void Seed(const std::string& key, const std::string& value) {
    WriteIniValue("Client", key, value, SettingsFile());
  }
  void SeedServers(const std::string& text) {
    std::ofstream(dir_ / kServerListFileName, std::ios::binary) << text;
  }

  void Start() {
    window_ = std::make_unique<frmMain>(
        settings_,
        MainWindowServices{dir_, clock_, setter_, resolver_, socket_, minuteTimer_, exitTimer_, replyTimeout_,
                           dueTime_, urls_, &boxes_, clipboard_, nullptr, settingsFileCalls_});
    window_->Load();
    // What the window system reports of the new window is taken in first, as
    // it is long before a user could move the window.
    QCoreApplication::processEvents();
  }

  template <typename T>
  T* Child(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  std::string LogText() { return window_->logModel().Text(); }

  testing::ScratchDirectory scratch_;
  const std::filesystem::path dir_ = scratch_.path();
  ClientSettings settings_;
  FakeUtcClock clock_;
  RecordingClockSetter setter_;
  FakeHostResolver resolver_;
  FakeUdpTransport socket_;
  FakeTimer minuteTimer_;
  FakeTimer exitTimer_;
  FakeTimer replyTimeout_;
  testing::FakeDueTime dueTime_;
  RecordingUrlOpener urls_;
  testing::RecordingInformationBox boxes_;
  testing::RecordingClipboard clipboard_;
  FileCalls* settingsFileCalls_ = nullptr;  // the system's when null
  std::unique_ptr<frmMain> window_;
};

}  // namespace tokeiro::window_test
