// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The real main window, offscreen, against a time server on 127.0.0.1; the
// clock setter only records. Prints one JSON object.
//   latency PORT SAMPLES: microseconds from reading the arrival clock to the
//     call of the setter, each sample in a fresh window (empty log) and in one
//     window whose log holds its 6000 lines (full log).
//   memory PORT EXCHANGES: resident memory (KiB) after start-up in resident
//     mode and after that many exchanges, the minute countdown a fake timer
//     fired by hand.
#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fake_timer.h"
#include "platform/clock_setter.h"
#include "platform/host_resolver.h"
#include "platform/qt/clipboard_qt.h"
#include "platform/qt/desktop_url_opener.h"
#include "platform/qt/due_time_qt.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_udp_transport.h"
#include "platform/utc_clock.h"
#include "qt_event_loop.h"
#include "scratch_directory.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "ui/activity_log_model.h"
#include "ui/qt/main_window.h"

namespace {

using namespace tokeiro;
using Steady = std::chrono::steady_clock;

// The system clock, noting when each reading was taken.
class TimedClock : public UtcClock {
 public:
  SYSTEMTIME Now() override {
    const SYSTEMTIME reading = system_->Now();
    lastRead_ = Steady::now();
    return reading;
  }
  Steady::time_point lastRead() const { return lastRead_; }

 private:
  std::unique_ptr<UtcClock> system_ = MakeSystemUtcClock();
  Steady::time_point lastRead_;
};

// Accepts at once and keeps the time since the clock's last reading, which
// for a reply is the arrival reading.
class TimedSetter : public ClockSetter {
 public:
  explicit TimedSetter(const TimedClock& clock) : clock_(clock) {}
  void Request(const SYSTEMTIME&, std::int64_t, Completion done) override {
    const auto elapsed = Steady::now() - clock_.lastRead();
    latenciesUs_.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
    if (done) done({true, ""});
  }
  const std::vector<double>& latenciesUs() const { return latenciesUs_; }

 private:
  const TimedClock& clock_;
  std::vector<double> latenciesUs_;
};

// A main window with its own settings directory, socket and timers.
class Harness {
 public:
  Harness(const std::string& port, bool resident, TimedSetter& setter, TimedClock& clock) {
    settings_.serverPort = "123";
    settings_.resident = resident ? kYes : kNo;
    settings_.offsetSec = "0";
    settings_.adjustInterval = "1";  // minutes: one fired tick starts the next exchange
    settings_.connectAtStartup = kNo;
    settings_.toleranceMs = "0";  // ms: every reply asks for a clock set
    settings_.allowedResponse = "600";
    settings_.offsetEnabled = kNo;
    settings_.serverList = {"127.0.0.1:" + port};
    SaveSettings(settings_, directory_.path());  // present files: no first-run dialog
    window_ = std::make_unique<frmMain>(
        settings_, MainWindowServices{directory_.path(), clock, setter, *resolver_, socket_, minuteTimer_,
                                      exitTimer_, replyTimeout_, dueTime_, urlOpener_, nullptr, clipboard_});
    window_->Load();
    QCoreApplication::processEvents();
  }
  ~Harness() { window_.reset(); }

  frmMain& window() { return *window_; }
  testing::FakeTimer& minuteTimer() { return minuteTimer_; }
  testing::FakeTimer& exitTimer() { return exitTimer_; }

 private:
  testing::ScratchDirectory directory_;
  ClientSettings settings_;
  std::unique_ptr<HostResolver> resolver_ = MakeSystemHostResolver();
  QtUdpTransport socket_;
  testing::FakeTimer minuteTimer_;
  testing::FakeTimer exitTimer_;
  QtTimer replyTimeout_{QtTimer::Shots::kSingle};
  QtDueTimeSource dueTime_;
  DesktopUrlOpener urlOpener_;
  QtClipboard clipboard_;
  std::unique_ptr<frmMain> window_;
};

// One exchange started by the connect action; true once it has ended.
bool Exchange(Harness& harness) {
  const int ends = harness.exitTimer().armCount();
  harness.window().ConnectAction();
  return testing::RunEventsUntil([&] { return harness.exitTimer().armCount() > ends; }, 5000);
}

std::string JsonList(const std::vector<double>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof(number), "%s%.3f", i > 0 ? "," : "", values[i]);
    text += number;
  }
  return text + "]";
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

int Latency(const std::string& port, int samples) {
  TimedClock clock;
  TimedSetter emptySetter(clock);
  for (int i = 0; i < samples; ++i) {
    Harness harness(port, false, emptySetter, clock);
    Exchange(harness);
  }

  TimedSetter fullSetter(clock);
  Harness harness(port, false, fullSetter, clock);
  ActivityLogModel& log = harness.window().logModel();
  const std::string line = "受信ﾊﾟｹｯﾄ数48byte 127.0.0.1:" + port;
  // The log is at its limit from here on: every new line pushes out the oldest.
  for (std::int64_t i = 0; i < kMaxLogRows; ++i) log.WriteLog(line, LogKind::kPlain);
  QCoreApplication::processEvents();
  for (int i = 0; i < samples; ++i) Exchange(harness);
  std::printf("{\"empty\":%s,\"full\":%s,\"full_log_lines\":%lld}\n",
              JsonList(emptySetter.latenciesUs()).c_str(), JsonList(fullSetter.latenciesUs()).c_str(),
              static_cast<long long>(log.LineCount()));
  return 0;
}

int Memory(const std::string& port, int exchanges) {
  TimedClock clock;
  TimedSetter setter(clock);
  Harness harness(port, true, setter, clock);
  testing::RunEventsUntil([] { return false; }, 500);  // ms: start-up work queued by Load
  const long startKib = ResidentKib();
  int done = 0;
  for (int i = 0; i < exchanges; ++i) {
    testing::FakeTimer& countdown = harness.minuteTimer();
    const int arms = countdown.armCount();
    countdown.Fire();  // the minute tick that reaches zero runs the connect action
    if (testing::RunEventsUntil([&] { return countdown.armCount() > arms; }, 5000)) ++done;
  }
  QCoreApplication::processEvents();
  const long afterKib = ResidentKib();
  std::printf(
      "{\"rss_start_kib\":%ld,\"rss_after_kib\":%ld,\"exchanges\":%d,\"clock_sets\":%zu,\"log_lines\":%lld}"
      "\n",
      startKib, afterKib, done, setter.latenciesUs().size(),
      static_cast<long long>(harness.window().logModel().LineCount()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s latency|memory PORT COUNT\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const std::string mode = argv[1];
  const std::string port = argv[2];
  const int count = std::atoi(argv[3]);
  if (mode == "latency") return Latency(port, count);
  if (mode == "memory") return Memory(port, count);
  std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
  return 2;
}
