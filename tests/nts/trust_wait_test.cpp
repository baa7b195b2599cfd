// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// The key exchange on the event loop never waits for the trusted
// certificates: while they load, the loop runs on (no gap over 200 ms between
// the ticks of a 10 ms timer), the exchange starts once they are there, and
// its time limit starts with its connection. The same for every kind of CA
// file, read by the real loader.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "hostile_ca_file.h"
#include "nts/qt/qt_key_exchanger.h"
#include "nts/trust_store.h"
#include "nts_servers.h"
#include "qt_event_loop.h"
#include "scratch_directory.h"

namespace tokeiro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr Ipv4Address kLoopback = 0x7F000001;
constexpr auto kLongestGap = 200ms;

// The longest time between two ticks of a 10 ms timer while it lives.
class EventLoopGaps {
 public:
  EventLoopGaps() {
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    tick_.start(10);
  }
  Clock::duration longest() const { return std::max(longest_, Clock::now() - last_); }

 private:
  QTimer tick_;
  Clock::time_point last_ = Clock::now();
  Clock::duration longest_{};
};

// Loads only when the test lets it: a CA file on a share that does not answer.
class HeldLoader {
 public:
  nts::TrustStore::Loader AsLoader() {
    return [this](const std::string&) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return release_; });
      nts::LoadedTrust loaded;
      loaded.store.reset(X509_STORE_new());
      return loaded;
    };
  }
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

struct Finished {
  std::optional<NtsKeyExchangeOutcome> outcome;
  Clock::time_point at;
};

NtsKeyExchangeTarget LoopbackTarget(std::uint16_t port, std::string caFile = {}) {
  return {"127.0.0.1", {Endpoint::FromIpv4(kLoopback, port)}, std::move(caFile)};
}

TEST(KeyExchangeTrustWait, TheLoopRunsWhileTheStoreLoadsAndTheTimeLimitStartsAfterIt) {
  testing::TestApplication();
  HeldLoader loader;
  nts::TrustStore trust(loader.AsLoader());
  nts::testing::SilentListener listener;
  QtKeyExchanger exchanger(300ms, &trust);
  Finished finished;
  const EventLoopGaps gaps;
  exchanger.Start(LoopbackTarget(listener.port()), [&](const NtsKeyExchangeOutcome& outcome) {
    finished = {outcome, Clock::now()};
  });
  // Twice the time limit: it has not begun.
  testing::RunEventsUntil([] { return false; }, 600);
  EXPECT_FALSE(finished.outcome) << "the exchange ended before the store was there";
  const Clock::time_point released = Clock::now();
  loader.Release();
  ASSERT_TRUE(testing::RunEventsUntil([&] { return finished.outcome.has_value(); }));
  EXPECT_EQ(finished.outcome->fault, NtsKeyExchangeFault::kTimedOut);
  EXPECT_GE(finished.at - released, 300ms) << "the time limit ran while the store loaded";
  EXPECT_LT(gaps.longest(), kLongestGap);
}

TEST(KeyExchangeTrustWait, AnExchangeEndedWhileTheStoreLoadsNeverRuns) {
  testing::TestApplication();
  HeldLoader loader;
  nts::TrustStore trust(loader.AsLoader());
  nts::testing::SilentListener listener;
  int done = 0;
  {
    QtKeyExchanger aborted(300ms, &trust);
    aborted.Start(LoopbackTarget(listener.port()), [&](const NtsKeyExchangeOutcome&) { ++done; });
    aborted.Abort();
    // Gone before the load ends: the load's word must find nothing.
    QtKeyExchanger destroyed(300ms, &trust);
    destroyed.Start(LoopbackTarget(listener.port()), [&](const NtsKeyExchangeOutcome&) { ++done; });
    testing::DrainEvents();
  }
  loader.Release();
  testing::RunEventsUntil([] { return false; }, 400);
  EXPECT_EQ(done, 0);
}

// A load that outlasts its limit (a CA file on a share that never answers)
// ends the exchange with the CA file's line; the load goes on for the next.
TEST(KeyExchangeTrustWait, ALoadPastItsLimitEndsTheExchangeAsAnUnusableCaFile) {
  testing::TestApplication();
  HeldLoader loader;
  nts::TrustStore trust(loader.AsLoader());
  nts::testing::SilentListener listener;
  QtKeyExchanger exchanger(5000ms, &trust, 200ms);
  Finished finished;
  const Clock::time_point started = Clock::now();
  exchanger.Start(LoopbackTarget(listener.port(), "/srv/share/ca.pem"),
                  [&](const NtsKeyExchangeOutcome& outcome) {
                    finished = {outcome, Clock::now()};
                  });
  ASSERT_TRUE(testing::RunEventsUntil([&] { return finished.outcome.has_value(); }));
  EXPECT_GE(finished.at - started, 200ms);
  EXPECT_EQ(finished.outcome->fault, NtsKeyExchangeFault::kCaFileUnusable);
  EXPECT_EQ(finished.outcome->caFile, "/srv/share/ca.pem");
  loader.Release();
  testing::RunEventsUntil([] { return false; }, 100);
}

class KeyExchangeCaFiles : public ::testing::TestWithParam<testing::CaFileCase> {};

// A closed port: once the store is there, the exchange fails at its connection.
TEST_P(KeyExchangeCaFiles, EndWithTheirLineWhileTheLoopRuns) {
  const testing::CaFileCase& c = GetParam();
  testing::TestApplication();
  testing::ScratchDirectory scratch;
  const testing::HostileCaFile file(c.kind, scratch / "ca.pem");
  nts::TrustStore trust;
  QtKeyExchanger exchanger(5000ms, &trust);
  std::optional<NtsKeyExchangeOutcome> outcome;
  const EventLoopGaps gaps;
  exchanger.Start(LoopbackTarget(nts::testing::FreeLoopbackTcpPort(), file.path().string()),
                  [&](const NtsKeyExchangeOutcome& ended) { outcome = ended; });
  ASSERT_TRUE(testing::RunEventsUntil([&] { return outcome.has_value(); }, 15000));
  EXPECT_LT(gaps.longest(), kLongestGap);
  switch (c.failure) {
    case nts::TrustFailure::kNone:
      EXPECT_EQ(outcome->fault, NtsKeyExchangeFault::kConnection);
      EXPECT_EQ(outcome->caFile, "");
      break;
    case nts::TrustFailure::kCaFileUnusable:
      EXPECT_EQ(outcome->fault, NtsKeyExchangeFault::kCaFileUnusable);
      EXPECT_EQ(outcome->caFile, file.path().string());
      break;
    case nts::TrustFailure::kCaFileTooLarge:
      EXPECT_EQ(outcome->fault, NtsKeyExchangeFault::kCaFileTooLarge);
      EXPECT_EQ(outcome->caFile, file.path().string());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeyExchangeCaFiles, ::testing::ValuesIn(testing::kCaFileCases),
                         [](const ::testing::TestParamInfo<testing::CaFileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tokeiro
