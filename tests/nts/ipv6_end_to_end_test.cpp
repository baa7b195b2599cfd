// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// IPv6 servers through the program's own sockets and the Qt driver of the
// key exchange: chronyd serving NTP and NTS on [::1] alone (its clock shifted
// by +3.25 s), in a network namespace with nothing but loopback, where
// 2001:db8::1 has no route. On Linux the namespace is ntpsec_sandbox.sh's;
// under Wine with_nts_server.sh's, beside the Wine server.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "nts_rig.h"
#include "nts_servers.h"

namespace tokeiro {
namespace {

using testing::ChronydRigTest;
using testing::EngineOnRealSocket;
using testing::kServerShiftSec;

constexpr std::array<std::uint8_t, 16> kLoopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr std::array<std::uint8_t, 16> kNoRoute{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0,
                                                0,    0,    0,    0,    0, 0, 0, 1};  // 2001:db8::1

class Ipv6EndToEndTest : public ChronydRigTest {
 protected:
  static void SetUpTestSuite() {
#ifndef _WIN32
    const char* sandbox = std::getenv("TOKEIRO_NTPSEC_SANDBOX");
    if (sandbox == nullptr || std::string(sandbox) != "ok") {
      startError_ =
          std::string("no network namespace: ") + (sandbox == nullptr ? "not in the sandbox" : sandbox);
      return;
    }
#endif
    StartChronyd(TOKEIRO_NO_KERNEL_TIMESTAMPS, {}, "::1");
  }
  void SetUp() override {
    if (startError_.starts_with("no network namespace")) GTEST_SKIP() << startError_;
    ASSERT_EQ(startError_, "") << "chronyd did not start";
    // What a system resolver gives for the address; "localhost" as a host on
    // a network without IPv6 routes whose resolver still names an IPv6 address first.
    resolver_.Add("::1", std::vector<Endpoint>{Endpoint::FromIpv6(kLoopback)});
    resolver_.Add("localhost", {Endpoint::FromIpv6(kNoRoute), Endpoint::FromIpv6(kLoopback)});
  }

  static std::string Ntp() { return std::to_string(server_->ntpPort()); }
  static std::string KeyExchange() { return std::to_string(server_->keyExchangePort()); }
};

TEST_F(Ipv6EndToEndTest, PlainExchangeAsksForTheServerShift) {
  Rig("[::1]:" + Ntp(), "");
  EngineOnRealSocket& rig = *rig_;
  ASSERT_TRUE(rig.RunExchange());
  const std::string logText = rig.LogText();
  SCOPED_TRACE(logText);
  EXPECT_NE(logText.find("\n受信ﾊﾟｹｯﾄ数48byte [::1]:" + Ntp() + "\n"), std::string::npos);
  ExpectSetForShift(rig, kServerShiftSec);
}

TEST_F(Ipv6EndToEndTest, NtsExchangeOnTheKeyExchangeAndNtpOfIpv6) {
  Rig("nts://[::1]:" + KeyExchange(), server_->certFile());
  EngineOnRealSocket& rig = *rig_;
  ASSERT_TRUE(rig.RunExchange());
  const std::string logText = rig.LogText();
  SCOPED_TRACE(logText);
  EXPECT_NE(logText.find("NTS鍵交換 [::1]:" + KeyExchange() +
                         " TLSv1.3 AEAD_AES_SIV_CMAC_256\n受信ﾊﾟｹｯﾄ数228byte [::1]:" + Ntp() + "\n"),
            std::string::npos);
  ExpectSetForShift(rig, kServerShiftSec);
  if (HasFatalFailure()) return;
  ExpectKeptCookieServesASecondExchange();
}

// The first address has no route: the request, and the key exchange's
// connection, go to the next at once, in the same exchange.
TEST_F(Ipv6EndToEndTest, AnAddressWithoutARouteGivesWayToTheNext) {
  Rig("localhost:" + Ntp(), "");
  ASSERT_TRUE(rig_->RunExchange());
  EXPECT_NE(rig_->LogText().find("\n受信ﾊﾟｹｯﾄ数48byte [::1]:" + Ntp() + "\n"), std::string::npos)
      << rig_->LogText();
  EXPECT_EQ(rig_->socket.sent().size(), 1u);
  EXPECT_EQ(rig_->recorder.calls().size(), 1u);

  Rig("nts://localhost:" + KeyExchange(), server_->certFile());
  ASSERT_TRUE(rig_->RunExchange());
  EXPECT_NE(rig_->LogText().find("NTS鍵交換 localhost:" + KeyExchange() +
                                 " TLSv1.3 AEAD_AES_SIV_CMAC_256\n受信ﾊﾟｹｯﾄ数228byte [::1]:" + Ntp() + "\n"),
            std::string::npos)
      << rig_->LogText();
  EXPECT_EQ(rig_->recorder.calls().size(), 1u);
}

}  // namespace
}  // namespace tokeiro
