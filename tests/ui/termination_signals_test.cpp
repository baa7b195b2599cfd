// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/termination_signals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "counting_file_calls.h"
#include "ui/window_rig.h"

namespace tokeiro::window_test {
namespace {

constexpr std::array<int, 3> kCaught{SIGTERM, SIGINT, SIGHUP};

// Lets the event loop run until `done` holds; false after 10 s without.
bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

int handledByEarlier = 0;
void EarlierHandler(int) { ++handledByEarlier; }

// Every test leaves the three signals as it found them.
class TerminationSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kCaught.size(); ++i) ::sigaction(kCaught[i], nullptr, &saved_[i]);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kCaught.size(); ++i) ::sigaction(kCaught[i], &saved_[i], nullptr);
  }

  static void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
  static void (*HandlerOf(int signal))(int) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
  }

 private:
  std::array<struct sigaction, kCaught.size()> saved_{};
};

TEST_F(TerminationSignalsTest, EachSignalReachesTheCallbackOnceOnTheEventLoop) {
  for (const int signal : kCaught) {
    SCOPED_TRACE(::strsignal(signal));
    std::vector<int> calls;
    QThread* calledOn = nullptr;
    const TerminationSignals watch([&](int arrived) {
      calls.push_back(arrived);
      calledOn = QThread::currentThread();
    });
    ASSERT_EQ(::raise(signal), 0);  // the process would end here without the watch
    EXPECT_TRUE(calls.empty()) << "called inside the signal handler";
    ASSERT_TRUE(WaitUntil([&] { return !calls.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, std::vector<int>{signal});
    EXPECT_EQ(calledOn, qApp->thread());
  }
}

TEST_F(TerminationSignalsTest, SignalsHandledOnAnotherThreadArriveOnTheEventLoopInOrder) {
  std::vector<int> calls;
  QThread* calledOn = nullptr;
  const TerminationSignals watch([&](int arrived) {
    calls.push_back(arrived);
    calledOn = QThread::currentThread();
  });
  // raise() runs the handler on the thread that calls it.
  std::thread([] {
    ::raise(SIGHUP);
    ::raise(SIGTERM);
  }).join();
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(WaitUntil([&] { return calls.size() >= 2; }));
  EXPECT_EQ(calls, (std::vector<int>{SIGHUP, SIGTERM}));
  EXPECT_EQ(calledOn, qApp->thread());
}

// More signals than the pipe holds before the event loop runs: the handler
// must neither block on the full pipe nor change errno under the code it
// interrupted, and the pipe must be usable again once read.
TEST_F(TerminationSignalsTest, AFloodNeitherBlocksTheHandlerNorChangesErrno) {
  int calls = 0;
  const TerminationSignals watch([&](int) { ++calls; });
  constexpr int kRaised = 100000;
  errno = EDOM;
  for (int i = 0; i < kRaised; ++i) ::raise(SIGTERM);
  EXPECT_EQ(errno, EDOM);
  ASSERT_TRUE(WaitUntil([&] { return calls > 0; }));
  QCoreApplication::processEvents();
  EXPECT_LE(calls, kRaised);
  const int afterFlood = calls;
  ::raise(SIGINT);
  ASSERT_TRUE(WaitUntil([&] { return calls > afterFlood; }));
  EXPECT_EQ(calls, afterFlood + 1);
}

// nohup, or a background job of a script: whoever started the program meant
// it to outlive the terminal or Ctrl+C.
TEST_F(TerminationSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const int ignored : kCaught) {
    SCOPED_TRACE(::strsignal(ignored));
    SetHandler(ignored, SIG_IGN);
    std::vector<int> calls;
    {
      const TerminationSignals watch([&](int arrived) { calls.push_back(arrived); });
      EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
      const int other = ignored == SIGTERM ? SIGINT : SIGTERM;
      ::raise(ignored);
      ::raise(other);  // comes after it, so the loop would have delivered both
      ASSERT_TRUE(WaitUntil([&] { return !calls.empty(); }));
      QCoreApplication::processEvents();
      EXPECT_EQ(calls, std::vector<int>{other});
    }
    EXPECT_EQ(HandlerOf(ignored), SIG_IGN);
    SetHandler(ignored, SIG_DFL);
  }
}

TEST_F(TerminationSignalsTest, GoingBringsBackTheEarlierHandling) {
  for (const int signal : kCaught) SetHandler(signal, EarlierHandler);
  std::vector<int> calls;
  {
    const TerminationSignals watch([&](int arrived) { calls.push_back(arrived); });
    for (const int signal : kCaught) EXPECT_NE(HandlerOf(signal), EarlierHandler);
    ::raise(SIGTERM);  // noted, but the watch goes before the loop runs
  }
  handledByEarlier = 0;
  for (const int signal : kCaught) {
    EXPECT_EQ(HandlerOf(signal), EarlierHandler);
    ::raise(signal);
  }
  EXPECT_EQ(handledByEarlier, 3);

  // The next watch gets only what arrives in its own time.
  const TerminationSignals next([&](int arrived) { calls.push_back(arrived); });
  ::raise(SIGHUP);
  ASSERT_TRUE(WaitUntil([&] { return !calls.empty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, std::vector<int>{SIGHUP});
}

// The wiring of main(): a signal closes the window as its exit command does.
class SignalledWindowTest : public MainWindowTest {
 protected:
  testing::CountingFileCalls calls_;
};

TEST_F(SignalledWindowTest, ASignalRunsTheShutdownAndOneDuringTheSaveIsHarmless) {
  Seed("常駐", "する");
  settingsFileCalls_ = &calls_;
  Start();
  window_->move(150, 75);
  int delivered = 0;
  const TerminationSignals termination([&](int) {
    ++delivered;
    window_->ExitCommand();
  });
  // A second request while the shutdown writes the files: it must neither end
  // the process half-way (its handler stays) nor save again.
  bool raisedDuringSave = false;
  calls_.beforeOpen = [&] {
    if (raisedDuringSave) return;
    raisedDuringSave = true;
    ::raise(SIGINT);
  };
  QTimer::singleShot(0, qApp, [] { ::raise(SIGTERM); });
  QApplication::exec();  // returns once the shutdown has ended the loop

  EXPECT_TRUE(raisedDuringSave);
  ASSERT_TRUE(WaitUntil([&] { return delivered == 2; }));
  EXPECT_EQ(calls_.Saves(kSettingsFileName), 2);  // start-up and shutdown
  EXPECT_EQ(calls_.Saves(kServerListFileName), 2);
  EXPECT_EQ(ReadIniValue("Client", "縦位置", "", SettingsFile()), "1125");
  EXPECT_EQ(ReadIniValue("Client", "横位置", "", SettingsFile()), "2250");
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace tokeiro::window_test
