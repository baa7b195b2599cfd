// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fake_due_time.h"
#include "fake_host_resolver.h"
#include "fake_timer.h"
#include "fake_udp_transport.h"
#include "fake_utc_clock.h"
#include "log_runs.h"
#include "platform/time_service_status.h"
#include "recording_clipboard.h"
#include "recording_clock_setter.h"
#include "recording_information_box.h"
#include "recording_url_opener.h"
#include "scratch_directory.h"
#include "settings/settings_store.h"
#include "sync/time_service_notice.h"
#include "ui/activity_log_model.h"
#include "ui/qt/main_window.h"

namespace tokeiro {
namespace {

const std::string kNotice =
    "他の時刻同期サービスが動作中です。このプログラムの調整は拒否されるか、元に戻されます。";

class FakeTimeService : public TimeServiceStatus {
 public:
  bool AutomaticSyncActive() override {
    ++asked;
    windowShownWhenAsked = window != nullptr && window->isVisible();
    return active;
  }
  bool active = true;
  int asked = 0;
  bool windowShownWhenAsked = false;
  const QWidget* window = nullptr;
};

class StartupNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not a first run, so that no dialog opens; a server on loopback that is never reached.
    WriteIniValue("Client", "常駐", "しない", dir_ / kSettingsFileName);
    std::ofstream(dir_ / kServerListFileName, std::ios::binary) << "127.0.0.1:12345";
  }
  void TearDown() override { window_.reset(); }

  void Start() {
    window_ = std::make_unique<frmMain>(
        settings_, MainWindowServices{dir_, clock_, setter_, resolver_, socket_, minuteTimer_, exitTimer_,
                                      replyTimeout_, dueTime_, urls_, &boxes_, clipboard_, &timeService_});
    timeService_.window = window_.get();
    window_->Load();
  }

  testing::ScratchDirectory scratch_;
  const std::filesystem::path dir_ = scratch_.path();
  ClientSettings settings_;
  testing::FakeUtcClock clock_;
  testing::RecordingClockSetter setter_;
  testing::FakeHostResolver resolver_;
  testing::FakeUdpTransport socket_;
  testing::FakeTimer minuteTimer_;
  testing::FakeTimer exitTimer_;
  testing::FakeTimer replyTimeout_;
  testing::FakeDueTime dueTime_;
  testing::RecordingUrlOpener urls_;
  testing::RecordingInformationBox boxes_;
  testing::RecordingClipboard clipboard_;
  FakeTimeService timeService_;
  std::unique_ptr<frmMain> window_;
};

TEST_F(StartupNoticeTest, ARunningTimeServiceIsNotedOnceInOliveAfterTheWindowIsShown) {
  Start();
  EXPECT_EQ(timeService_.asked, 1);
  EXPECT_TRUE(timeService_.windowShownWhenAsked);
  EXPECT_EQ(window_->logModel().Text(), kNotice + "\r\n");
  const std::vector<testing::StyledRun> runs = testing::Runs(window_->logModel());
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].style, testing::kOliveStyle);
}

TEST_F(StartupNoticeTest, TheNoticeComesBeforeTheExchangeOfConnectAtStartup) {
  WriteIniValue("Client", "起動時", "する", dir_ / kSettingsFileName);
  Start();
  EXPECT_EQ(window_->logModel().Text(), kNotice + "\r\n>>接続開始>>\r\n");
}

TEST_F(StartupNoticeTest, NoServiceNoNotice) {
  timeService_.active = false;
  Start();
  EXPECT_EQ(timeService_.asked, 1);
  EXPECT_EQ(window_->logModel().Text(), "");
}

}  // namespace
}  // namespace tokeiro
