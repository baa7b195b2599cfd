// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// Server entries through the engine on fakes: where each form of entry sends
// (host name, IPv4 and IPv6 addresses, with and without a port, plain and
// "nts://") or the address error it logs; the next address of a host when
// the first cannot be sent to; the log's forms of an IPv6 address.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fake_nts_key_exchanger.h"
#include "sync/exchange_messages.h"
#include "sync/nts_messages.h"

namespace tokeiro::testing {
namespace {

constexpr std::array<std::uint8_t, 16> kDocumentationV6{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0,
                                                        0,    0,    0,    0,    0, 0, 0, 1};  // 2001:db8::1
constexpr std::array<std::uint8_t, 16> kLoopbackV6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr std::array<std::uint8_t, 16> kLinkLocalV6{0xfe, 0x80, 0, 0, 0, 0, 0, 0,
                                                    0,    0,    0, 0, 0, 0, 0, 1};  // fe80::1

Endpoint V6(const std::array<std::uint8_t, 16>& address, std::uint16_t port, std::uint32_t scope = 0) {
  return Endpoint::FromIpv6(address, port, scope);
}
Endpoint V4(std::uint16_t port) { return Endpoint::FromIpv4(kServerIp, port); }

// The requests of these tests are never sealed: the key exchange is a fake
// that the entry table leaves running.
class UnusedCodec : public NtsPacketCodec {
 public:
  std::optional<SealedNtsRequest> Seal(std::span<const std::uint8_t, 48>, std::span<const std::uint8_t>,
                                       std::size_t, const NtsKeyBytes&) override {
    return std::nullopt;
  }
  CheckedNtsReply Open(std::span<const std::uint8_t>, const NtsUniqueIdentifier&,
                       const NtsKeyBytes&) override {
    return {};
  }
};

class ServerEntryEngineTest : public EngineTest {
 public:
  ServerEntryEngineTest() {
    // What a system resolver gives for an address: the address.
    resolver.Add("2001:db8::1", std::vector<Endpoint>{V6(kDocumentationV6, 0)});
    resolver.Add("::1", std::vector<Endpoint>{V6(kLoopbackV6, 0)});
    resolver.Add("fe80::1%lo", std::vector<Endpoint>{V6(kLinkLocalV6, 0, 1)});
    engine.reset();
    engine = std::make_unique<SyncEngine>(Dependencies(setter), NtsDependencies{&exchanger, &codec});
  }
  ~ServerEntryEngineTest() override { engine.reset(); }

  FakeNtsKeyExchanger exchanger;
  UnusedCodec codec;
};

struct EntryCase {
  std::string entry;
  std::optional<std::string> lookup;    // the host the resolver is asked for; none: no lookup
  std::optional<Endpoint> destination;  // where the request (or the key exchange) goes
  std::string errorHost;                // otherwise the address error's lines
  int errorPort = 0;
};

// Before each entry a request to "nosuch.example:321" fails, so that a
// failure before the destination is taken shows that one, as a port error
// does today; serverPort is 123.
TEST_F(ServerEntryEngineTest, EachFormSendsWhereItNamesOrLogsTheAddressError) {
  const EntryCase cases[] = {
      {"ntp.example", "ntp.example", V4(123), "", 0},
      {"ntp.example:1234", "ntp.example", V4(1234), "", 0},
      {"192.0.2.1", "192.0.2.1", V4(123), "", 0},
      {"192.0.2.1:1234", "192.0.2.1", V4(1234), "", 0},
      {"[2001:db8::1]", "2001:db8::1", V6(kDocumentationV6, 123), "", 0},
      {"[2001:db8::1]:1234", "2001:db8::1", V6(kDocumentationV6, 1234), "", 0},
      // Two or more colons without brackets: the host whole, serverPort.
      {"2001:db8::1", "2001:db8::1", V6(kDocumentationV6, 123), "", 0},
      {"::1", "::1", V6(kLoopbackV6, 123), "", 0},
      {"a:b:c", "a:b:c", std::nullopt, "a:b:c", 123},
      // A zone is the resolver's to read, as written.
      {"[fe80::1%lo]", "fe80::1%lo", V6(kLinkLocalV6, 123, 1), "", 0},
      // Brackets that name no host: the entry as typed, never looked up.
      {"[::1", std::nullopt, std::nullopt, "[::1", 123},
      {"[::1]x", std::nullopt, std::nullopt, "[::1]x", 123},
      {"[::1]123", std::nullopt, std::nullopt, "[::1]123", 123},
      {"[]", std::nullopt, std::nullopt, "[]", 123},
      {"[]:123", std::nullopt, std::nullopt, "[]:123", 123},
      // A port that is none fails before the destination is taken.
      {"[::1]:99999", std::nullopt, std::nullopt, "nosuch.example", 321},
      {"[::1]:", std::nullopt, std::nullopt, "nosuch.example", 321},
      {"[::1]:abc", std::nullopt, std::nullopt, "nosuch.example", 321},
      // The key exchange's host and port in the same forms.
      {"nts://ntp.example", "ntp.example", V4(4460), "", 0},
      {"nts://192.0.2.1:4461", "192.0.2.1", V4(4461), "", 0},
      {"nts://[::1]:4460", "::1", V6(kLoopbackV6, 4460), "", 0},
      {"nts://[2001:db8::1]", "2001:db8::1", V6(kDocumentationV6, 4460), "", 0},
      {"nts://2001:db8::1", "2001:db8::1", V6(kDocumentationV6, 4460), "", 0},
      {"nts://a:b:c", "a:b:c", std::nullopt, "a:b:c", 4460},
      {"nts://[::1", std::nullopt, std::nullopt, "nosuch.example", 321},
      {"nts://[::1]:99999", std::nullopt, std::nullopt, "nosuch.example", 321},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.entry);
    status.ShowStopped();
    Connect("nosuch.example:321");
    ASSERT_EQ(log.lines().back().text, AddressErrorText("nosuch.example", 321));
    const std::size_t lookups = resolver.lookups().size();
    const std::size_t opens = socket.opens().size();
    const std::size_t sends = socket.sent().size();
    const std::size_t starts = exchanger.starts().size();
    status.ShowStopped();

    Connect(c.entry);

    const std::vector<std::string> asked(resolver.lookups().begin() + static_cast<std::ptrdiff_t>(lookups),
                                         resolver.lookups().end());
    EXPECT_EQ(asked, c.lookup ? std::vector<std::string>{*c.lookup} : std::vector<std::string>{});
    const bool nts = c.entry.starts_with("nts://");
    if (c.destination && nts) {
      ASSERT_EQ(exchanger.starts().size(), starts + 1);
      EXPECT_EQ(exchanger.starts().back().host, *c.lookup);
      EXPECT_EQ(exchanger.starts().back().addresses, std::vector<Endpoint>{*c.destination});
    } else if (c.destination) {
      ASSERT_EQ(socket.opens().size(), opens + 1);
      EXPECT_EQ(socket.opens().back().endpoint, *c.destination);
      EXPECT_EQ(socket.sent().size(), sends + 1);
      EXPECT_EQ(log.lines().back().text, ">>接続開始>>");
    } else {
      EXPECT_EQ(log.lines().back().text, AddressErrorText(c.errorHost, c.errorPort));
      EXPECT_EQ(log.lines().back().kind, LogKind::kError);
      EXPECT_EQ(exchanger.starts().size(), starts);
    }
  }
}

// A host with an IPv6 and an IPv4 address, as a resolver on a network without
// IPv6 still gives them.
class NextAddressTest : public ServerEntryEngineTest {
 public:
  NextAddressTest() { resolver.Add("dual.example", {V6(kDocumentationV6, 0), V4(0)}); }
};

TEST_F(NextAddressTest, AnOpenThatFailsAtOnceMovesToTheNextAddress) {
  socket.FailOpenTo(V6(kDocumentationV6, 123));
  Connect("dual.example");
  ASSERT_EQ(socket.opens().size(), 2u);
  EXPECT_EQ(socket.opens()[0].endpoint, V6(kDocumentationV6, 123));
  EXPECT_EQ(socket.opens()[1].endpoint, V4(123));
  ASSERT_EQ(socket.sent().size(), 1u);
  EXPECT_EQ(resolver.lookups(), std::vector<std::string>{"dual.example"});

  DeliverReply();
  EXPECT_EQ(log.lines()[1].text, "受信ﾊﾟｹｯﾄ数48byte 192.0.2.1:123");
  EXPECT_EQ(setter.calls().size(), 1u);
}

TEST_F(NextAddressTest, ASendThatFailsAtOnceGoesOutAgainToTheNextAddressWithAFreshStamp) {
  socket.FailSendTo(V6(kDocumentationV6, 123));
  Connect("dual.example");
  ASSERT_EQ(socket.opens().size(), 2u);
  EXPECT_EQ(socket.opens()[1].endpoint, V4(123));
  ASSERT_EQ(socket.sent().size(), 2u);
  // The clock is read for each datagram, after its socket is open.
  EXPECT_EQ(clock.reads(), 2);

  DeliverReply();
  EXPECT_EQ(log.lines()[1].text, "受信ﾊﾟｹｯﾄ数48byte 192.0.2.1:123");
  EXPECT_EQ(setter.calls().size(), 1u);
  EXPECT_EQ(end.count(), 1);
}

// One exchange stays one request: a reply that never comes is not sent for again.
TEST_F(NextAddressTest, ATimeoutDoesNotMoveOn) {
  Connect("dual.example");
  ASSERT_EQ(socket.opens().size(), 1u);
  EXPECT_EQ(socket.opens()[0].endpoint, V6(kDocumentationV6, 123));
  ASSERT_TRUE(replyTimeout.IsArmed());
  replyTimeout.Fire();
  EXPECT_EQ(socket.opens().size(), 1u);
  EXPECT_EQ(socket.sent().size(), 1u);
  EXPECT_EQ(log.lines().back().text, TimeoutText("dual.example", 123));
}

TEST_F(NextAddressTest, WhenNoAddressTakesTheRequestTheHostFailsAsAnAddress) {
  socket.FailOpenTo(V6(kDocumentationV6, 123));
  socket.FailSendTo(V4(123));
  Connect("dual.example");
  EXPECT_EQ(socket.opens().size(), 2u);
  EXPECT_EQ(log.lines().back().text, AddressErrorText("dual.example", 123));
  EXPECT_EQ(end.count(), 1);
}

// A stratum that is no number fails before the first datagram: no next address.
TEST_F(NextAddressTest, ARequestThatCannotBeBuiltTriesNoOtherAddress) {
  settings.stratum = "abc";
  Connect("dual.example");
  EXPECT_EQ(socket.opens().size(), 1u);
  EXPECT_TRUE(socket.sent().empty());
  EXPECT_EQ(clock.reads(), 0);
  EXPECT_EQ(log.lines().back().text, AddressErrorText("dual.example", 123));
}

TEST_F(ServerEntryEngineTest, AnIpv6ServerIsBracketedWhereTheLogShowsAnAddressAndPort) {
  Connect("[2001:db8::1]");
  ASSERT_EQ(socket.sent().size(), 1u);
  clock.AdvanceMs(500);
  socket.Deliver(FakeUdpTransport::Datagram(ReplyBytes({}), V6(kDocumentationV6, 123)));
  ASSERT_GE(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1].text, "受信ﾊﾟｹｯﾄ数48byte [2001:db8::1]:123");

  // The host as typed, without its brackets, where the lines name the host.
  status.ShowStopped();
  Connect("[2001:db8::1]:1234");
  replyTimeout.Fire();
  EXPECT_EQ(log.lines().back().text, "接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！\r\n ┏ 2001:db8::1\r\n ┗ 1234番ﾎﾟｰﾄ");
  EXPECT_EQ(NtsAssociationLine("::1", 4460, "TLSv1.3", 15),
            "NTS鍵交換 [::1]:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256");
  EXPECT_EQ(NtsAssociationLine("127.0.0.1", 4460, "TLSv1.3", 15),
            "NTS鍵交換 127.0.0.1:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256");
  EXPECT_EQ(NtsAssociationLine("time.example", 4460, "TLSv1.3", 15),
            "NTS鍵交換 time.example:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256");
}

}  // namespace
}  // namespace tokeiro::testing
