// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "fake_host_resolver.h"
#include "nts/openssl_packet_codec.h"
#include "nts/qt/qt_key_exchanger.h"
#include "nts_servers.h"
#include "platform/system_time.h"
#include "platform/timer.h"
#include "qt_event_loop.h"
#include "sync/engine_on_real_socket.h"

namespace tokeiro::testing {

// How far the end-to-end servers' clocks are shifted, s (positive: the
// server is ahead): as a number, and as the servers' offset option.
inline constexpr double kServerShiftSec = 3.25;
inline constexpr char kServerShiftOffset[] = "+3.25";

// The engine on its real socket and the Qt driver of the key exchange, with
// a resolver that knows only the names a case gives (dotted addresses need none).
class NtsRigTest : public ::testing::Test {
 protected:
  // Counts the key exchanges the engine starts on the real driver.
  class CountingKeyExchanger : public NtsKeyExchanger {
   public:
    explicit CountingKeyExchanger(NtsKeyExchanger*& real) : real_(real) {}
    void Start(const NtsKeyExchangeTarget& target,
               std::function<void(const NtsKeyExchangeOutcome&)> done) override {
      ++starts;
      real_->Start(target, std::move(done));
    }
    void Abort() override { real_->Abort(); }
    int starts = 0;

   private:
    NtsKeyExchanger*& real_;
  };

  // codec: another than OpenSSL's own; replyTimeout: another than the rig's Qt timer.
  void Rig(const std::string& entry, const std::string& caFile, NtsPacketCodec* codec = nullptr,
           Timer* replyTimeout = nullptr) {
    rig_ = std::make_unique<EngineOnRealSocket>(
        entry, EngineOnRealSocket::Parts{.replyTimeout = replyTimeout,
                                         .resolver = &resolver_,
                                         .nts = {&counting_, codec != nullptr ? codec : &codec_}});
    rig_->settings.ntsCaFile = caFile;
    real_ = exchanger_.get();
  }

  // The one set asked for is the server's shift (seconds, positive: the
  // server is ahead) within the plain end-to-end bound: 2 ms beside half the
  // round trip.
  static void ExpectSetForShift(const EngineOnRealSocket& rig, double shiftSec) {
    constexpr double kTicksPerMs = 10000;  // 100-ns ticks
    const auto ticks = [](const SYSTEMTIME& t) { return static_cast<double>(FileTimeTicks(ToFileTime(t))); };
    ASSERT_EQ(rig.recorder.calls().size(), 1u);
    ASSERT_EQ(rig.setter.readingsBefore().size(), 1u);
    ASSERT_GE(rig.setter.readingsBefore()[0], 2u);
    // The request's stamp is the last reading before the arrival's.
    const SYSTEMTIME arrival = rig.clock.readings()[rig.setter.readingsBefore()[0] - 1];
    const SYSTEMTIME transmit = rig.clock.readings()[rig.setter.readingsBefore()[0] - 2];
    const double halfRoundTripTicks = (ticks(arrival) - ticks(transmit)) / 2;
    const auto shiftTicks = static_cast<double>(std::llround(shiftSec * 1e7));
    EXPECT_NEAR(static_cast<double>(rig.recorder.calls()[0].correctionTicks), shiftTicks,
                2.0 * kTicksPerMs + halfRoundTripTicks);
  }

  // A second exchange spends a cookie kept from the first: it asks for its
  // own set, and no new key exchange starts.
  void ExpectKeptCookieServesASecondExchange() {
    EngineOnRealSocket& rig = *rig_;
    rig.status.ShowStopped();
    rig.engine->ConnectAction();
    ASSERT_TRUE(RunEventsUntil([&] { return rig.end.count() > 1; }, 30000));
    EXPECT_EQ(rig.recorder.calls().size(), 2u) << rig.LogText();
    EXPECT_EQ(counting_.starts, 1);
  }

  FakeHostResolver resolver_;
  std::unique_ptr<QtKeyExchanger> exchanger_ = std::make_unique<QtKeyExchanger>();
  NtsKeyExchanger* real_ = nullptr;
  CountingKeyExchanger counting_{real_};
  nts::OpenSslPacketCodec codec_;
  std::unique_ptr<EngineOnRealSocket> rig_;
};

// The rig against one chronyd for the whole suite, its clock shifted by
// kServerShiftSec: each test makes connections of its own.
class ChronydRigTest : public NtsRigTest {
 protected:
  // As ChronydNtsServer::Start takes them; startError_ says why it did not start.
  static void StartChronyd(const std::string& preload, const std::string& ntpServer = {},
                           const std::string& address = "127.0.0.1") {
    server_ = new nts::testing::ChronydNtsServer;
    if (!server_->Start(kServerShiftOffset, preload, ntpServer, address)) startError_ = server_->error();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  static inline nts::testing::ChronydNtsServer* server_ = nullptr;
  static inline std::string startError_;
};

}  // namespace tokeiro::testing
