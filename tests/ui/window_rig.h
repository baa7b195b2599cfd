#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fake_host_resolver.h"
#include "fake_timer.h"
#include "fake_udp_transport.h"
#include "fake_utc_clock.h"
#include "platform/url_opener.h"
#include "recording_clock_setter.h"
#include "settings/dialog_fakes.h"
#include "settings/settings_store.h"
#include "ui/activity_log_model.h"
#include "ui/log_test_support.h"
#include "ui/qt/main_window.h"
#include "ui/schedule_fakes.h"
#include "ui/web_links.h"

namespace tokeiro::window_test {

using testing::FakeHostResolver;
using testing::FakeTimer;
using testing::FakeUdpTransport;
using testing::FakeUtcClock;
using testing::RecordingClockSetter;

class RecordingUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A main window on fakes, with its settings in a scratch directory of its own.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::UnitTest* run = ::testing::UnitTest::GetInstance();
    std::string name = run->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name holds a '/'
    dir_ = std::filesystem::temp_directory_path() /
           ("tokeiro-window-" + std::to_string(run->random_seed()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    window_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path SettingsFile() const { return dir_ / kSettingsFileName; }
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

  std::filesystem::path dir_;
  ClientSettings settings_;
  FakeUtcClock clock_;
  RecordingClockSetter setter_;
  FakeHostResolver resolver_;
  FakeUdpTransport socket_;
  FakeTimer minuteTimer_;
  FakeTimer exitTimer_;
  FakeTimer replyTimeout_;
  schedule_test::FakeDueTime dueTime_;
  RecordingUrlOpener urls_;
  testing::RecordingInformationBox boxes_;
  testing::RecordingClipboard clipboard_;
  FileCalls* settingsFileCalls_ = nullptr;  // the system's when null
  std::unique_ptr<frmMain> window_;
};

}  // namespace tokeiro::window_test
