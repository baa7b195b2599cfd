// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// "nts://" entries through the whole engine on fakes: the key exchange is a
// fake, requests are sealed and replies opened by the real codec, the
// replies are sealed by the tests' server side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fake_nts_key_exchanger.h"
#include "nts/extension_field.h"
#include "nts/key_exchange_outcome.h"
#include "nts/nts_server_side.h"
#include "nts/openssl_packet_codec.h"
#include "sync/exchange_messages.h"
#include "sync/nts_messages.h"
#include "sync/nts_server_entry.h"

namespace tokeiro {
namespace {

using testing::EngineTest;
using testing::FakeNtsKeyExchanger;
using testing::ServerAnswer;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kCookieSize = 100;
constexpr std::size_t kIdentifierOffset = 48 + 4;  // the unique identifier's body in a request

NtsKeyBytes Key(std::uint8_t first) {
  NtsKeyBytes key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(first + i);
  return key;
}

Bytes Cookie(std::uint8_t tag) {
  Bytes cookie(kCookieSize, tag);
  cookie[0] = 0xC0;
  return cookie;
}

NtsKeyExchangeOutcome Association(std::size_t cookies, std::uint8_t firstTag = 1) {
  NtsKeyExchangeOutcome outcome;
  outcome.association.ntpServer = "ntp.example";
  outcome.association.ntpPort = 123;
  outcome.association.clientToServer = Key(0x10);
  outcome.association.serverToClient = Key(0x40);
  outcome.association.tlsVersion = "TLSv1.3";
  for (std::size_t i = 0; i < cookies; ++i)
    outcome.association.cookies.push_back(Cookie(static_cast<std::uint8_t>(firstTag + i)));
  return outcome;
}

NtsKeyExchangeOutcome Fault(NtsKeyExchangeFault fault) {
  NtsKeyExchangeOutcome outcome;
  outcome.fault = fault;
  return outcome;
}

class NtsEngineTest : public EngineTest {
 public:
  NtsEngineTest() {
    settings.serverPort = "10123";  // an NTS entry never uses it
    settings.ntsCaFile = "/etc/tokeiro-test/ca.pem";
    engine.reset();
    engine = std::make_unique<SyncEngine>(Dependencies(setter), NtsDependencies{&exchanger, &codec});
  }
  // The engine goes first: it aborts a running key exchange on the exchanger.
  ~NtsEngineTest() override { engine.reset(); }

  // 接続 with an NTS entry whose key exchange gives `outcome`.
  void ConnectAndExchangeKeys(const NtsKeyExchangeOutcome& outcome,
                              const std::string& entry = "nts://ntp.example") {
    status.ShowStopped();
    Connect(entry);
    ASSERT_TRUE(exchanger.running());
    exchanger.Finish(outcome);
  }

  UniqueIdentifier SentIdentifier() const {
    const Bytes& request = socket.sent().back();
    UniqueIdentifier id{};
    std::copy_n(request.begin() + kIdentifierOffset, id.size(), id.begin());
    return id;
  }

  // The cookie the last request carried: the field after the unique identifier.
  Bytes SentCookie() const {
    const Bytes& request = socket.sent().back();
    const auto start = request.begin() + 48 + 36 + 4;
    return {start, start + kCookieSize};
  }

  // The plain reply's header followed by the unique identifier and an
  // authenticator sealing `newCookies` cookies under the server-to-client key.
  Bytes SealedReply(std::size_t newCookies, const ServerAnswer& answer = {},
                    std::optional<UniqueIdentifier> id = {}, const NtsKeyBytes& key = Key(0x40),
                    std::uint8_t cookieFirst = 0x80) const {
    const Bytes header = ReplyBytes(answer);
    Bytes prefix(header.begin(), header.begin() + 48);
    const Bytes idField =
        nts_server::Field(ExtensionFieldType::kUniqueIdentifier, id.value_or(SentIdentifier()));
    prefix.insert(prefix.end(), idField.begin(), idField.end());
    NtsNonce nonce{};
    nonce.fill(0x5A);
    return nts_server::Seal(prefix, key, nonce,
                            nts_server::CookieFields(newCookies, kCookieSize, cookieFirst));
  }

  std::size_t StartsSoFar() const { return exchanger.starts().size(); }

  FakeNtsKeyExchanger exchanger;
  nts::OpenSslPacketCodec codec;
};

TEST_F(NtsEngineTest, KeyExchangeThenSealedRequestThenTheUsualLinesAndClockSet) {
  Connect("nts://ntp.example");
  // Nothing goes out over UDP before the keys are there.
  ASSERT_EQ(exchanger.starts().size(), 1u);
  EXPECT_TRUE(socket.sent().empty());
  const NtsKeyExchangeTarget& target = exchanger.starts()[0];
  EXPECT_EQ(target.host, "ntp.example");
  EXPECT_EQ(target.addresses,
            std::vector<Endpoint>{Endpoint::FromIpv4(testing::kServerIp, kNtsKeyExchangePort)});
  EXPECT_EQ(target.extraCaFile, "/etc/tokeiro-test/ca.pem");
  EXPECT_TRUE(status.ExchangePending());

  exchanger.Finish(Association(8));
  ASSERT_EQ(socket.sent().size(), 1u);
  // 123 as the key exchange named it, not serverPort.
  EXPECT_EQ(socket.opens().back().server, testing::kServerIp);
  EXPECT_EQ(socket.opens().back().port, 123);
  EXPECT_EQ(engine->requestPort(), "123");
  // Header, unique identifier, one cookie, the authenticator: chronyd's shape.
  const Bytes& request = socket.sent().back();
  EXPECT_EQ(request.size(), 228u);
  EXPECT_EQ(SentCookie(), Cookie(1));
  const NtpPacketBytes plain = BuildRequest(0, SentTransmit());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), request.begin()));

  DeliverBytes(SealedReply(1, {}));
  ASSERT_EQ(setter.calls().size(), 1u);
  EXPECT_EQ(setter.calls()[0].correctionTicks, 12500000);
  const std::vector<std::string> texts = LineTexts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], ">>接続開始>>");
  EXPECT_EQ(texts[1], "NTS鍵交換 ntp.example:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256");
  EXPECT_EQ(texts[2], "受信ﾊﾟｹｯﾄ数228byte 192.0.2.1:123");
  EXPECT_EQ(log.lines()[1].kind, LogKind::kPlain);
  EXPECT_EQ(end.count(), 1);
}

TEST_F(NtsEngineTest, KeyExchangeFailuresWriteTheirLineSendNothingAndSetNothing) {
  struct Case {
    NtsKeyExchangeFault fault;
    const char* heading;
  };
  const Case cases[] = {
      {NtsKeyExchangeFault::kCertificateNotTrusted, "NTSｴﾗｰ[証明書が信頼できません]が発生しました！"},
      {NtsKeyExchangeFault::kCertificateNameMismatch, "NTSｴﾗｰ[証明書のｻｰﾊﾞｰ名が違います]が発生しました！"},
      {NtsKeyExchangeFault::kCaFileUnusable, "NTSｴﾗｰ[CAFileの証明書が読めません]が発生しました！"},
      {NtsKeyExchangeFault::kCertificateDates, "NTSｴﾗｰ[証明書の有効期間外]が発生しました！"},
      {NtsKeyExchangeFault::kConnection, "NTSｴﾗｰ[鍵交換の接続]が発生しました！"},
      {NtsKeyExchangeFault::kTimedOut, "NTSｴﾗｰ[鍵交換のﾀｲﾑｱｳﾄ]が発生しました！"},
      {NtsKeyExchangeFault::kProtocol, "NTSｴﾗｰ[鍵交換の応答]が発生しました！"},
      {NtsKeyExchangeFault::kServerRefused, "NTSｴﾗｰ[鍵交換の拒否]が発生しました！"},
  };
  std::vector<std::string> headings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const testing::CaseStart start = StartCase("nts://ntp.example:4461");
    ASSERT_TRUE(exchanger.running());
    exchanger.Finish(Fault(c.fault));
    const auto lines = LinesSince(start);
    const std::size_t expected = c.fault == NtsKeyExchangeFault::kCertificateDates ? 3u : 2u;
    ASSERT_EQ(lines.size(), expected);
    EXPECT_EQ(lines[1].text, std::string(c.heading) + "\r\n ┏ ntp.example\r\n ┗ 4461番ﾎﾟｰﾄ");
    EXPECT_EQ(lines[1].kind, LogKind::kError);
    if (expected == 3) {
      EXPECT_EQ(lines[2].text, kNtsClockFarOffLine);
      EXPECT_EQ(lines[2].kind, LogKind::kError);
    }
    EXPECT_EQ(end.count(), start.ends + 1);
    EXPECT_FALSE(status.ExchangePending());
    headings.push_back(lines[1].text);
  }
  // Never a plain request instead, never a clock set.
  EXPECT_TRUE(socket.sent().empty());
  EXPECT_TRUE(setter.calls().empty());
  std::sort(headings.begin(), headings.end());
  EXPECT_EQ(std::unique(headings.begin(), headings.end()), headings.end());
}

// The CA file's lines name the file the key exchange looked for.
TEST_F(NtsEngineTest, CaFileFailuresNameTheFileAfterTheServer) {
  struct Case {
    NtsKeyExchangeFault fault;
    const char* heading;
  };
  const Case cases[] = {
      {NtsKeyExchangeFault::kCaFileUnusable, "NTSｴﾗｰ[CAFileの証明書が読めません]が発生しました！"},
      {NtsKeyExchangeFault::kCaFileTooLarge, "NTSｴﾗｰ[CAFileが大きすぎます]が発生しました！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const testing::CaseStart start = StartCase("nts://ntp.example");
    ASSERT_TRUE(exchanger.running());
    NtsKeyExchangeOutcome outcome = Fault(c.fault);
    outcome.caFile = "/home/user/.config/tokeiro/ca.pem";
    exchanger.Finish(outcome);
    const auto lines = LinesSince(start);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text,
              std::string(c.heading) +
                  "\r\n ┏ ntp.example\r\n ┣ 4460番ﾎﾟｰﾄ\r\n ┗ /home/user/.config/tokeiro/ca.pem");
    EXPECT_EQ(lines[1].kind, LogKind::kError);
    EXPECT_EQ(end.count(), start.ends + 1);
  }
  EXPECT_TRUE(socket.sent().empty());
  EXPECT_TRUE(setter.calls().empty());
}

// A request goes in one datagram (65,507 bytes over IPv4): large cookies ask
// for fewer placeholders, and a cookie that does not fit even alone has its
// own line, sends nothing and sets nothing.
TEST_F(NtsEngineTest, LargeCookiesAskForFewerCookiesAndOneTooLargeForADatagramHasItsLine) {
  struct Case {
    std::size_t cookieBytes;
    std::optional<std::size_t> placeholders;  // none: nothing sent
  };
  const Case cases[] = {
      {8000, 7}, {9000, 6}, {32000, 1}, {65000, 0}, {65376, 0}, {65380, std::nullopt}, {65600, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cookieBytes);
    const std::size_t sentBefore = socket.sent().size();
    const testing::CaseStart start = StartCase("nts://ntp.example");
    ASSERT_TRUE(exchanger.running());
    NtsKeyExchangeOutcome outcome = Association(1);
    outcome.association.cookies[0].resize(c.cookieBytes, 0xC1);
    exchanger.Finish(outcome);
    if (!c.placeholders) {
      EXPECT_EQ(socket.sent().size(), sentBefore);
      const auto lines = LinesSince(start);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[1].text, NtsCookieTooLargeText("ntp.example", 123));
      EXPECT_EQ(lines[1].kind, LogKind::kError);
      EXPECT_EQ(end.count(), start.ends + 1);
      continue;
    }
    ASSERT_EQ(socket.sent().size(), sentBefore + 1);
    const Bytes& request = socket.sent().back();
    EXPECT_LE(request.size(), 65507u);
    const std::size_t field = 4 + c.cookieBytes;  // every size here is a multiple of four
    EXPECT_EQ(request.size(), 48 + 36 + field * (1 + *c.placeholders) + 40);
    replyTimeout.Fire();  // the request ends unanswered
  }
  EXPECT_TRUE(setter.calls().empty());
}

TEST_F(NtsEngineTest, KeyExchangeWithoutCookiesIsRefusedWithoutARequest) {
  ConnectAndExchangeKeys(Association(0));
  EXPECT_TRUE(socket.sent().empty());
  EXPECT_EQ(LineTexts().back(),
            NtsKeyExchangeErrorText(NtsKeyExchangeFault::kServerRefused, "ntp.example", 4460));
  EXPECT_EQ(end.count(), 1);
}

TEST_F(NtsEngineTest, RepliesThatDoNotAuthenticateAreRefusedWithTheirLine) {
  struct Case {
    const char* name;
    std::function<Bytes(NtsEngineTest&)> reply;
    const char* line;
    bool keyExchangeNext;  // a NAK: the kept cookies are dropped
  };
  UniqueIdentifier other{};
  other.fill(0x77);
  const Case cases[] = {
      {"plain reply", [](NtsEngineTest& t) { return t.ReplyBytes({}); }, kNtsAuthenticationFailedLine, false},
      {"other identifier", [other](NtsEngineTest& t) { return t.SealedReply(1, {}, other); },
       kNtsAuthenticationFailedLine, false},
      {"wrong key", [](NtsEngineTest& t) { return t.SealedReply(1, {}, {}, Key(0x10)); },
       kNtsAuthenticationFailedLine, false},
      {"flipped byte in the header",
       [](NtsEngineTest& t) {
         Bytes reply = t.SealedReply(1);
         reply[40] ^= 0x01;
         return reply;
       },
       kNtsAuthenticationFailedLine, false},
      {"flipped byte in the ciphertext",
       [](NtsEngineTest& t) {
         Bytes reply = t.SealedReply(1);
         reply.back() ^= 0x80;
         return reply;
       },
       kNtsAuthenticationFailedLine, false},
      {"NAK", [](NtsEngineTest& t) { return nts_server::Nak(t.SentIdentifier()); }, kNtsNakLine, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh association each time, so that every case starts alike.
    engine.reset();
    engine = std::make_unique<SyncEngine>(Dependencies(setter), NtsDependencies{&exchanger, &codec});
    const std::size_t startsBefore = StartsSoFar();
    ConnectAndExchangeKeys(Association(3));
    ASSERT_EQ(StartsSoFar(), startsBefore + 1);
    const testing::CaseStart start{log.lines().size(), 0, 0, setter.calls().size(), end.count()};
    const std::size_t sentBefore = socket.sent().size();
    DeliverBytes(c.reply(*this));
    const auto lines = LinesSince(start);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text, c.line);
    EXPECT_EQ(lines[2].kind, LogKind::kError);
    EXPECT_EQ(setter.calls().size(), start.sets);
    EXPECT_EQ(end.count(), start.ends + 1);
    EXPECT_EQ(socket.sent().size(), sentBefore);

    // The next 接続: a NAK starts over with a key exchange, anything else spends a kept cookie.
    status.ShowStopped();
    Connect("nts://ntp.example");
    EXPECT_EQ(StartsSoFar(), startsBefore + (c.keyExchangeNext ? 2 : 1));
    EXPECT_EQ(socket.sent().size(), sentBefore + (c.keyExchangeNext ? 0 : 1));
    if (exchanger.running()) exchanger.Finish(Fault(NtsKeyExchangeFault::kAborted));
  }
}

TEST_F(NtsEngineTest, KeptCookiesServeLaterExchangesUntilTheyRunOut) {
  // Two cookies, replies that bring none: two exchanges on one key exchange, the third needs another.
  ConnectAndExchangeKeys(Association(2, 0x21));
  std::vector<Bytes> spent{SentCookie()};
  // Asks for six more, to keep eight: one spent, one kept.
  EXPECT_EQ(socket.sent().back().size(), 48u + 36 + 104 * 7 + 40);
  DeliverBytes(SealedReply(0));
  ASSERT_EQ(setter.calls().size(), 1u);

  status.ShowStopped();
  Connect("nts://ntp.example");
  EXPECT_EQ(StartsSoFar(), 1u);
  spent.push_back(SentCookie());
  DeliverBytes(SealedReply(0));
  EXPECT_EQ(setter.calls().size(), 2u);
  // The association line on every authenticated exchange.
  const std::vector<std::string> texts = LineTexts();
  EXPECT_EQ(
      std::count(texts.begin(), texts.end(), "NTS鍵交換 ntp.example:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256"), 2);

  status.ShowStopped();
  Connect("nts://ntp.example");
  EXPECT_EQ(StartsSoFar(), 2u);
  EXPECT_EQ(spent, (std::vector<Bytes>{Cookie(0x21), Cookie(0x22)}));
}

TEST_F(NtsEngineTest, CookiesFromRepliesAreSpentInTheOrderTheyCame) {
  ConnectAndExchangeKeys(Association(1));
  DeliverBytes(SealedReply(2));
  // The server side's cookie i of a reply sealed with `first`: byte 0 is i, byte 1 first + 31 i + 1.
  std::vector<std::uint8_t> spent;
  for (int exchange = 0; exchange < 3; ++exchange) {
    status.ShowStopped();
    Connect("nts://ntp.example");
    ASSERT_FALSE(exchanger.running());
    spent.push_back(SentCookie()[1]);
    DeliverBytes(SealedReply(1, {}, {}, Key(0x40), static_cast<std::uint8_t>(0x90 + exchange)));
  }
  EXPECT_EQ(spent, (std::vector<std::uint8_t>{0x81, 0xA0, 0x91}));
  EXPECT_EQ(StartsSoFar(), 1u);
  EXPECT_EQ(setter.calls().size(), 4u);
}

TEST_F(NtsEngineTest, AnotherEntryDropsTheKeptCookies) {
  ConnectAndExchangeKeys(Association(8));
  DeliverBytes(SealedReply(1));
  status.ShowStopped();
  Connect("nts://ntp.example:4461");
  EXPECT_EQ(StartsSoFar(), 2u);
  EXPECT_EQ(exchanger.starts()[1].addresses.at(0).port, 4461);
}

TEST_F(NtsEngineTest, DisconnectAbortsTheKeyExchange) {
  Connect("nts://ntp.example");
  ASSERT_TRUE(status.ExchangePending());
  engine->ConnectAction();  // 切断
  EXPECT_EQ(exchanger.aborts(), 1u);
  EXPECT_FALSE(exchanger.running());
  EXPECT_FALSE(status.ExchangePending());
  EXPECT_TRUE(socket.sent().empty());
  EXPECT_EQ(LineTexts(), std::vector<std::string>{">>接続開始>>"});
}

TEST_F(NtsEngineTest, PlainEntriesNeverTouchTheKeyExchange) {
  Connect("ntp.example");
  EXPECT_TRUE(exchanger.starts().empty());
  ASSERT_EQ(socket.sent().size(), 1u);
  EXPECT_EQ(socket.sent()[0].size(), 48u);
  EXPECT_EQ(socket.opens().back().port, 10123);
  DeliverReply();
  EXPECT_EQ(setter.calls().size(), 1u);
  const std::vector<std::string> texts = LineTexts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& line) { return line.starts_with("NTS"); }),
            0);
}

TEST_F(NtsEngineTest, AnUnresolvedKeyExchangeHostIsAnAddressError) {
  const testing::CaseStart start = StartCase("nts://nowhere.example");
  EXPECT_TRUE(exchanger.starts().empty());
  const auto lines = LinesSince(start);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, AddressErrorText("nowhere.example", 4460));
  EXPECT_EQ(end.count(), start.ends + 1);
}

// A host with an IPv6 address that cannot be sent to and an IPv4 one that
// can: the key exchange gets both in order, and the sealed request goes to
// the second with the cookie the first never received.
TEST_F(NtsEngineTest, TheNextAddressTakesTheRequestThatTheFirstCouldNotAndSpendsOneCookie) {
  const std::array<std::uint8_t, 16> documentation{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0,
                                                   0,    0,    0,    0,    0, 0, 0, 1};
  resolver.Add("dual.example", {Endpoint::FromIpv6(documentation), Endpoint::FromIpv4(testing::kServerIp)});
  socket.FailSendTo(Endpoint::FromIpv6(documentation, 123));
  NtsKeyExchangeOutcome outcome = Association(2, 0x31);
  outcome.association.ntpServer = "dual.example";
  ConnectAndExchangeKeys(outcome, "nts://dual.example");

  ASSERT_EQ(exchanger.starts().size(), 1u);
  EXPECT_EQ(exchanger.starts()[0].addresses,
            (std::vector<Endpoint>{Endpoint::FromIpv6(documentation, 4460),
                                   Endpoint::FromIpv4(testing::kServerIp, 4460)}));
  ASSERT_EQ(socket.opens().size(), 2u);
  EXPECT_EQ(socket.opens()[1].endpoint, Endpoint::FromIpv4(testing::kServerIp, 123));
  ASSERT_EQ(socket.sent().size(), 2u);
  EXPECT_EQ(SentCookie(), Cookie(0x31));
  DeliverBytes(SealedReply(0));
  EXPECT_EQ(setter.calls().size(), 1u);

  // One cookie was spent: the next exchange sends the second, without a key exchange.
  status.ShowStopped();
  Connect("nts://dual.example");
  EXPECT_EQ(StartsSoFar(), 1u);
  EXPECT_EQ(SentCookie(), Cookie(0x32));
}

// The NTP server a key exchange names may be an IPv6 address; brackets
// around it are the address's too.
TEST_F(NtsEngineTest, AnIpv6NtpServerNamedByTheKeyExchangeTakesTheRequest) {
  const std::array<std::uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  resolver.Add("::1", std::vector<Endpoint>{Endpoint::FromIpv6(loopback)});
  for (const char* named : {"::1", "[::1]"}) {
    SCOPED_TRACE(named);
    NtsKeyExchangeOutcome outcome = Association(1);
    outcome.association.ntpServer = named;
    outcome.association.ntpPort = 1234;
    ConnectAndExchangeKeys(outcome, std::string("nts://ntp.example:") + (named[0] == '[' ? "4461" : "4462"));
    EXPECT_EQ(socket.opens().back().endpoint, Endpoint::FromIpv6(loopback, 1234));
    EXPECT_EQ(resolver.lookups().back(), "::1");
  }
}

TEST(NtsEngineWithoutNts, NtsEntriesFailWithALineAndSendNothing) {
  testing::EngineOnFakes rig;
  rig.settings = testing::DefaultSettings();
  rig.resolver.Add("ntp.example", testing::kServerIp);
  rig.engine = rig.MakeEngine(rig.setter);
  rig.view.SetServerEditText("nts://ntp.example");
  rig.engine->ConnectAction();
  EXPECT_TRUE(rig.socket.sent().empty());
  ASSERT_EQ(rig.log.lines().size(), 2u);
  EXPECT_EQ(rig.log.lines()[1].text, kNtsUnavailableLine);
  EXPECT_EQ(rig.log.lines()[1].kind, LogKind::kError);
  EXPECT_EQ(rig.end.count(), 1);
}

TEST(NtsServerEntry, SplitsHostAndKeyExchangePort) {
  struct Case {
    const char* entry;
    std::optional<NtsServerEntry> expected;
  };
  const Case cases[] = {
      {"nts://time.example", NtsServerEntry{"time.example", 4460}},
      {"nts://127.0.0.1:4461", NtsServerEntry{"127.0.0.1", 4461}},
      {"nts://time.example:", std::nullopt},
      {"nts://:4460", std::nullopt},
      {"nts://", std::nullopt},
      {"nts://time.example:0", std::nullopt},
      {"nts://time.example:65536", std::nullopt},
      {"NTS://time.example", std::nullopt},  // not an NTS entry: a plain host "NTS"
      {"time.example", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::optional<NtsServerEntry> split = SplitNtsEntry(c.entry);
    ASSERT_EQ(split.has_value(), c.expected.has_value());
    if (!split) continue;
    EXPECT_EQ(split->host, c.expected->host);
    EXPECT_EQ(split->keyExchangePort, c.expected->keyExchangePort);
  }
}

// Each failure of the key-exchange client reaches the engine as the fault
// whose line names its cause; the dates above all, whose line is the clock's.
TEST(NtsKeyExchangeFault, EachClientErrorGivesTheFaultOfItsCause) {
  using nts::KeyExchangeError;
  struct Case {
    KeyExchangeError error;
    NtsKeyExchangeFault fault;
  };
  const Case cases[] = {
      {KeyExchangeError::kConnectionRefused, NtsKeyExchangeFault::kConnection},
      {KeyExchangeError::kUnreachable, NtsKeyExchangeFault::kConnection},
      {KeyExchangeError::kClosedEarly, NtsKeyExchangeFault::kConnection},
      {KeyExchangeError::kSocketError, NtsKeyExchangeFault::kConnection},
      {KeyExchangeError::kTimedOut, NtsKeyExchangeFault::kTimedOut},
      {KeyExchangeError::kCertificateNotTrusted, NtsKeyExchangeFault::kCertificateNotTrusted},
      {KeyExchangeError::kCertificateNameMismatch, NtsKeyExchangeFault::kCertificateNameMismatch},
      {KeyExchangeError::kCaFileUnusable, NtsKeyExchangeFault::kCaFileUnusable},
      {KeyExchangeError::kCertificateNotYetValid, NtsKeyExchangeFault::kCertificateDates},
      {KeyExchangeError::kCertificateExpired, NtsKeyExchangeFault::kCertificateDates},
      {KeyExchangeError::kTlsHandshakeFailed, NtsKeyExchangeFault::kProtocol},
      {KeyExchangeError::kNoAlpn, NtsKeyExchangeFault::kProtocol},
      {KeyExchangeError::kBadRecords, NtsKeyExchangeFault::kProtocol},
      {KeyExchangeError::kServerWarning, NtsKeyExchangeFault::kProtocol},
      {KeyExchangeError::kKeyExportFailed, NtsKeyExchangeFault::kProtocol},
      {KeyExchangeError::kServerError, NtsKeyExchangeFault::kServerRefused},
      {KeyExchangeError::kNextProtocolRefused, NtsKeyExchangeFault::kServerRefused},
      {KeyExchangeError::kAeadNotOffered, NtsKeyExchangeFault::kServerRefused},
      {KeyExchangeError::kNoCookie, NtsKeyExchangeFault::kServerRefused},
      {KeyExchangeError::kAborted, NtsKeyExchangeFault::kAborted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nts::FaultOf(c.error), c.fault) << nts::KeyExchangeErrorName(c.error);
  }
}

}  // namespace
}  // namespace tokeiro
