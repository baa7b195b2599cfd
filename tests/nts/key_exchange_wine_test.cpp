// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The key exchange in the Windows build, under Wine, against chronyd as an
// NTS server that tests/nts/with_nts_server.sh starts in the same network
// namespace: Winsock's connect, select and error codes, the system's root
// store beside the CA file, and the Qt driver's socket notifiers on Windows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "nts/key_exchange_client.h"
#include "nts/key_exchange_outcome.h"
#include "nts/key_exchange_poll.h"
#include "nts/monotonic_clock.h"
#include "nts/qt/qt_key_exchanger.h"
#include "qt_event_loop.h"

namespace tokeiro::nts {
namespace {

constexpr Ipv4Address kLoopback = 0x7F000001;
constexpr Ipv4Address kNoRoute = 0xC0000201;  // 192.0.2.1: the namespace has loopback only

std::string Given(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

struct Server {
  std::uint16_t keyExchangePort = 0;
  std::uint16_t ntpPort = 0;
  std::string caFile;
};

std::optional<Server> GivenServer() {
  const std::string ke = Given("TOKEIRO_NTS_SERVER_KE_PORT");
  const std::string ntp = Given("TOKEIRO_NTS_SERVER_NTP_PORT");
  const std::string ca = Given("TOKEIRO_NTS_SERVER_CA_FILE");
  if (ke.empty() || ntp.empty() || ca.empty()) return std::nullopt;
  return Server{static_cast<std::uint16_t>(std::stoi(ke)), static_cast<std::uint16_t>(std::stoi(ntp)), ca};
}

enum class Port { kKeyExchange, kClosed };

struct Case {
  const char* name;
  std::string host;
  Ipv4Address address;
  Port port;
  bool withCaFile;
  std::optional<KeyExchangeError> error;  // none: keys
  NtsKeyExchangeFault fault;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

NtsKeyExchangeTarget TargetOf(const Case& c, const Server& server) {
  NtsKeyExchangeTarget target;
  target.host = c.host;
  // Nothing listens on the port after the key exchange's in this namespace.
  target.addresses = {Endpoint::FromIpv4(
      c.address, c.port == Port::kKeyExchange ? server.keyExchangePort
                                              : static_cast<std::uint16_t>(server.keyExchangePort + 1))};
  if (c.withCaFile) target.extraCaFile = server.caFile;
  return target;
}

void ExpectKeys(const NtsKeyExchangeOutcome& outcome, const Server& server) {
  ASSERT_EQ(outcome.fault, NtsKeyExchangeFault::kNone);
  const NtsAssociation& keys = outcome.association;
  EXPECT_EQ(keys.ntpPort, server.ntpPort);
  EXPECT_EQ(keys.tlsVersion, "TLSv1.3");
  EXPECT_EQ(keys.aead, 15);
  EXPECT_EQ(keys.cookies.size(), 8U);
  EXPECT_NE(keys.clientToServer, keys.serverToClient);
  EXPECT_NE(keys.clientToServer, NtsKeyBytes{});
}

class KeyExchangeUnderWine : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    server_ = GivenServer();
    ASSERT_TRUE(server_) << "run through tests/nts/with_nts_server.sh, which names the server";
  }
  std::optional<Server> server_;
};

TEST_P(KeyExchangeUnderWine, TheClientOnWinsock) {
  const Case& c = GetParam();
  const NtsKeyExchangeTarget given = TargetOf(c, *server_);
  KeyExchangeTarget target;
  target.host = given.host;
  target.addresses = given.addresses;
  target.extraCaFile = given.extraCaFile;
  SteadyClock clock;
  KeyExchangeClient client(target, clock);
  std::atomic<bool> cancel{false};
  RunKeyExchange(client, cancel);
  if (c.error) {
    ASSERT_TRUE(client.failure());
    EXPECT_EQ(client.failure()->error, *c.error)
        << KeyExchangeErrorName(client.failure()->error) << ": " << client.failure()->detail;
  } else {
    ASSERT_TRUE(client.result()) << KeyExchangeErrorName(client.failure()->error) << ": "
                                 << client.failure()->detail;
    ExpectKeys(OutcomeOf(client), *server_);
  }
  EXPECT_EQ(client.socket(), kNoSocket);
}

TEST_P(KeyExchangeUnderWine, TheQtDriverOnWindowsSocketNotifiers) {
  const Case& c = GetParam();
  tokeiro::testing::TestApplication();
  QtKeyExchanger exchanger;
  std::optional<NtsKeyExchangeOutcome> outcome;
  exchanger.Start(TargetOf(c, *server_), [&](const NtsKeyExchangeOutcome& o) { outcome = o; });
  ASSERT_TRUE(tokeiro::testing::RunEventsUntil([&] { return outcome.has_value(); }, 20000));
  if (c.error) {
    EXPECT_EQ(outcome->fault, c.fault);
  } else {
    ExpectKeys(*outcome, *server_);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyExchangeUnderWine,
    ::testing::Values(Case{"TrustedThroughTheCaFileByAddress", "127.0.0.1", kLoopback, Port::kKeyExchange,
                           true, std::nullopt, NtsKeyExchangeFault::kNone},
                      Case{"TrustedThroughTheCaFileByName", "localhost", kLoopback, Port::kKeyExchange, true,
                           std::nullopt, NtsKeyExchangeFault::kNone},
                      Case{"SelfSignedWithTheSystemsStoreAlone", "127.0.0.1", kLoopback, Port::kKeyExchange,
                           false, KeyExchangeError::kCertificateNotTrusted,
                           NtsKeyExchangeFault::kCertificateNotTrusted},
                      Case{"AnotherName", "time.example.org", kLoopback, Port::kKeyExchange, true,
                           KeyExchangeError::kCertificateNameMismatch,
                           NtsKeyExchangeFault::kCertificateNameMismatch},
                      Case{"AClosedPort", "127.0.0.1", kLoopback, Port::kClosed, true,
                           KeyExchangeError::kConnectionRefused, NtsKeyExchangeFault::kConnection},
                      Case{"NoRoute", "192.0.2.1", kNoRoute, Port::kKeyExchange, true,
                           KeyExchangeError::kUnreachable, NtsKeyExchangeFault::kConnection}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tokeiro::nts
