// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Attacks on the wire between the program and chronyd's NTS server on
// loopback, through proxies of the test's own: chronyd's key exchange names
// 127.0.0.2 as the NTP server, where a UDP proxy passes the datagrams to and
// from chronyd on 127.0.0.1, changing them as a case says; a TCP proxy in
// front of the key exchange stalls, cuts or alters it. Each attack must end
// with its own red line, no clock set asked and no plain request sent.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interfering_tcp_proxy.h"
#include "nts/nts_server_side.h"
#include "nts_rig.h"
#include "nts_servers.h"
#include "platform/qt/qt_timer.h"
#include "qt_event_loop.h"
#include "sync/exchange_messages.h"
#include "sync/nts_messages.h"
#include "tampering_udp_proxy.h"

namespace tokeiro {
namespace {

using nts::testing::InterferingTcpProxy;
using nts::testing::TamperingUdpProxy;
using testing::ChronydRigTest;
using testing::kServerShiftSec;
using Bytes = std::vector<std::uint8_t>;
using Tamper = TamperingUdpProxy::Tamper;

constexpr char kProxyAddress[] = "127.0.0.2";
constexpr std::int64_t kTicksPerSec = 10000000;  // 100-ns ticks
// chronyd's 228-byte reply: the header, the unique identifier's field, then
// the authenticator's field (type, length, nonce length, ciphertext length,
// the nonce, and the ciphertext: the tag, then one sealed cookie field).
constexpr std::size_t kIdentifierField = 48;
constexpr std::size_t kIdentifierBody = kIdentifierField + 4;
constexpr std::size_t kAuthenticatorField = 84;
constexpr std::size_t kNonce = kAuthenticatorField + 8;
constexpr std::size_t kTag = kNonce + 16;
constexpr std::size_t kSealedCookie = kTag + 16;
constexpr std::size_t kReplySize = 228;
// The smallest sealed request: header, identifier, one 100-byte cookie, authenticator.
constexpr std::size_t kSmallestRequest = 228;

const char* PlaceIn228ByteReply(std::size_t offset) {
  if (offset == 0) return "leap, version, mode";
  if (offset == 1) return "stratum";
  if (offset < 12) return "poll, precision, root delay and dispersion";
  if (offset < 16) return "reference id";
  if (offset < 24) return "reference timestamp";
  if (offset < 32) return "originate timestamp";
  if (offset < 40) return "receive timestamp";
  if (offset < kIdentifierField) return "transmit timestamp";
  if (offset < kIdentifierBody) return "unique identifier: type and length";
  if (offset < kAuthenticatorField) return "unique identifier";
  if (offset < kNonce) return "authenticator: type, length, nonce and ciphertext lengths";
  if (offset < kTag) return "authenticator: nonce";
  if (offset < kSealedCookie) return "authenticator: tag";
  return "authenticator: sealed cookie field";
}

Tamper FlipByte(std::size_t offset) {
  return [offset](const Bytes& datagram) {
    Bytes changed = datagram;
    if (offset < changed.size()) changed[offset] ^= 0xFF;
    return std::optional<Bytes>(changed);
  };
}

Tamper CutTo(std::size_t size) {
  return [size](const Bytes& datagram) {
    return std::optional<Bytes>(Bytes(datagram.begin(), datagram.begin() + std::min(size, datagram.size())));
  };
}

// The first reply passes; every later one is replaced by it.
Tamper ReplayFirst() {
  auto first = std::make_shared<std::optional<Bytes>>();
  return [first](const Bytes& datagram) {
    if (!*first) *first = datagram;
    return std::optional<Bytes>(**first);
  };
}

// chronyd's NAK for the request the reply answers (its identifier is the request's).
Tamper ForgedNak() {
  return [](const Bytes& datagram) {
    UniqueIdentifier id{};
    std::copy_n(datagram.begin() + kIdentifierBody, id.size(), id.begin());
    return std::optional<Bytes>(nts_server::Nak(id));
  };
}

// The reply wait, armed for 300 ms instead of what the settings ask while
// `shorten` holds, so that a dropped reply ends the exchange soon.
class ShortenedReplyWait : public Timer {
 public:
  void Arm(int intervalMs) override { timer_.Arm(shorten ? 300 : intervalMs); }
  void Stop() override { timer_.Stop(); }
  bool IsArmed() const override { return timer_.IsArmed(); }
  int IntervalMs() const override { return timer_.IntervalMs(); }
  void SetHandler(std::function<void()> onTimeout) override { timer_.SetHandler(std::move(onTimeout)); }

  bool shorten = false;

 private:
  QtTimer timer_{QtTimer::Shots::kSingle};
};

class WireAttackTest : public ChronydRigTest {
 protected:
  static void SetUpTestSuite() {
    testing::TestApplication();  // before the fixture's Qt timer
    StartChronyd(TOKEIRO_NO_KERNEL_TIMESTAMPS, kProxyAddress);
    if (!startError_.empty()) return;
    proxy_ = new TamperingUdpProxy(server_->ntpPort());
    startError_ = proxy_->error();
  }
  static void TearDownTestSuite() {
    delete proxy_;
    proxy_ = nullptr;
    ChronydRigTest::TearDownTestSuite();
  }
  void SetUp() override {
    ASSERT_EQ(startError_, "") << "chronyd or the proxy did not start";
    proxy_->TamperRequests(nullptr);
    proxy_->TamperReplies(nullptr);
  }
  void TearDown() override {
    rig_.reset();  // before the reply wait it may use
    if (proxy_ != nullptr) {
      proxy_->TamperRequests(nullptr);
      proxy_->TamperReplies(nullptr);
    }
  }

  std::string Entry() const { return "nts://127.0.0.1:" + std::to_string(server_->keyExchangePort()); }
  void RigThroughProxy(Timer* replyTimeout = nullptr) {
    Rig(Entry(), server_->certFile(), nullptr, replyTimeout);
  }

  // One 接続 and the events until the exchange has ended (at most 10 s);
  // false when it has not.
  bool Exchange() {
    const int ended = rig_->end.count();
    firstLine_ = rig_->log.lines().size();
    firstSent_ = rig_->socket.sent().size();
    firstProxied_ = proxy_->requests().size();
    setsBefore_ = rig_->recorder.calls().size();
    rig_->status.ShowStopped();
    rig_->engine->ConnectAction();
    QEventLoop loop;
    rig_->end.OnSchedule([&] { loop.quit(); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (rig_->end.count() == ended) loop.exec();
    rig_->end.OnSchedule(nullptr);
    return rig_->end.count() > ended;
  }

  // The lines the last exchange wrote, one a line.
  std::string ExchangeLog() const {
    std::string text;
    for (std::size_t i = firstLine_; i < rig_->log.lines().size(); ++i)
      text += rig_->log.lines()[i].text + "\n";
    return text;
  }

  // The last exchange ended with `line` in red, asked for no clock set,
  // wrote no association line, and sent only sealed requests, each to the proxy.
  void ExpectRefusedWith(const std::string& line) const {
    const std::vector<testing::RecordingActivityLog::Line>& lines = rig_->log.lines();
    ASSERT_GT(lines.size(), firstLine_);
    EXPECT_EQ(lines.back().text, line);
    EXPECT_EQ(lines.back().kind, LogKind::kError);
    EXPECT_EQ(ExchangeLog().find("NTS鍵交換"), std::string::npos);
    EXPECT_EQ(rig_->recorder.calls().size(), setsBefore_);
    ExpectOnlySealedRequestsToTheProxy();
  }

  void ExpectOnlySealedRequestsToTheProxy() const {
    const std::vector<Bytes>& sent = rig_->socket.sent();
    EXPECT_EQ(proxy_->requests().size() - firstProxied_, sent.size() - firstSent_);
    for (std::size_t i = firstSent_; i < sent.size(); ++i) {
      // A unique identifier's field after the header: never a plain 48-byte request.
      ASSERT_GE(sent[i].size(), kSmallestRequest);
      EXPECT_EQ(sent[i][kIdentifierField], 0x01);
      EXPECT_EQ(sent[i][kIdentifierField + 1], 0x04);
    }
  }

  ShortenedReplyWait replyWait_;
  static TamperingUdpProxy* proxy_;
  std::size_t firstLine_ = 0;
  std::size_t firstSent_ = 0;
  std::size_t firstProxied_ = 0;
  std::size_t setsBefore_ = 0;
};

TamperingUdpProxy* WireAttackTest::proxy_ = nullptr;

// What makes every refusal below count: the same path untouched sets the clock.
TEST_F(WireAttackTest, TheKeyExchangeNamesTheProxyAndAnUntouchedReplyAsksForTheShift) {
  RigThroughProxy();
  ASSERT_TRUE(Exchange());
  const std::string log = ExchangeLog();
  SCOPED_TRACE(log);
  EXPECT_NE(log.find("NTS鍵交換 127.0.0.1:" + std::to_string(server_->keyExchangePort()) +
                     " TLSv1.3 AEAD_AES_SIV_CMAC_256\n受信ﾊﾟｹｯﾄ数228byte " + kProxyAddress + ":" +
                     std::to_string(server_->ntpPort()) + "\n"),
            std::string::npos);
  ASSERT_EQ(rig_->recorder.calls().size(), 1u);
  EXPECT_NEAR(static_cast<double>(rig_->recorder.calls()[0].correctionTicks), kServerShiftSec * kTicksPerSec,
              0.1 * kTicksPerSec);
  EXPECT_EQ(proxy_->requests().size() - firstProxied_, 1u);
  ExpectOnlySealedRequestsToTheProxy();
}

// One engine for all, as in resident mode: kept cookies, and a new key
// exchange after a NAK or when they run out.
TEST_F(WireAttackTest, EachAttackOnTheExchangeIsRefusedWithTheLineOfItsCause) {
  struct Attack {
    const char* name;
    Tamper request;
    Tamper reply;
    std::string line;
    int exchanges;  // the last one is attacked, the ones before pass
    bool dropped;   // the reply wait ends it
  };
  const std::string authentication = kNtsAuthenticationFailedLine;
  const Attack attacks[] = {
      {"an earlier reply replayed", nullptr, ReplayFirst(), authentication, 2, false},
      {"the authenticator stripped", nullptr, CutTo(kAuthenticatorField), authentication, 1, false},
      {"only the plain header left", nullptr, CutTo(48), authentication, 1, false},
      {"a NAK forged for the request", nullptr, ForgedNak(), kNtsNakLine, 1, false},
      {"the request's cookie changed: chronyd's NAK", FlipByte(kIdentifierBody + 36 + 10), nullptr,
       kNtsNakLine, 1, false},
      {"the reply dropped", nullptr, [](const Bytes&) { return std::optional<Bytes>(); },
       TimeoutText(kProxyAddress, server_->ntpPort()), 1, true},
  };
  RigThroughProxy(&replyWait_);
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    const std::size_t setsBefore = rig_->recorder.calls().size();
    replyWait_.shorten = attack.dropped;
    proxy_->TamperRequests(attack.request);
    proxy_->TamperReplies(attack.reply);
    for (int i = 0; i < attack.exchanges; ++i) ASSERT_TRUE(Exchange());
    SCOPED_TRACE(ExchangeLog());
    EXPECT_EQ(setsBefore_ - setsBefore, static_cast<std::size_t>(attack.exchanges - 1));
    ExpectRefusedWith(attack.line);
  }
}

// Every byte of chronyd's reply inverted in turn on one engine. A genuine
// exchange after each brings the kept cookies back to eight, so every
// attacked request asks for one cookie and its reply has 228 bytes.
TEST_F(WireAttackTest, AReplyWithAnyByteInvertedIsRefused) {
  RigThroughProxy();
  for (std::size_t offset = 0; offset < kReplySize; ++offset) {
    SCOPED_TRACE("byte " + std::to_string(offset) + ": " + PlaceIn228ByteReply(offset));
    proxy_->TamperReplies(FlipByte(offset));
    ASSERT_TRUE(Exchange());
    ASSERT_EQ(proxy_->replies().back().size(), kReplySize);
    ExpectRefusedWith(kNtsAuthenticationFailedLine);
    proxy_->TamperReplies(nullptr);
    ASSERT_TRUE(Exchange());
    ASSERT_EQ(rig_->recorder.calls().size(), setsBefore_ + 1) << ExchangeLog();
  }
  EXPECT_EQ(counting_.starts, 1);
}

TEST_F(WireAttackTest, AKeyExchangeStalledCutOrAlteredEndsWithTheLineOfItsCauseAndSendsNothing) {
  using Interference = InterferingTcpProxy::Interference;
  struct Case {
    const char* name;
    Interference interference;
    int timeoutMs;  // the key exchange's own timeout (ms)
    NtsKeyExchangeFault fault;
  };
  // After the handshake: time for it first. The system's trust store alone
  // takes about 50 ms here, several times that under sanitizers.
  const Case cases[] = {
      {"accepted, nothing forwarded", Interference::kStallAtOnce, 250, NtsKeyExchangeFault::kTimedOut},
      {"the response held back after the handshake", Interference::kStallAfterHandshake, 1000,
       NtsKeyExchangeFault::kTimedOut},
      {"the connection closed after the handshake", Interference::kCloseAfterHandshake, 1000,
       NtsKeyExchangeFault::kConnection},
      {"a byte of the response inverted", Interference::kFlipAfterHandshake, 1000,
       NtsKeyExchangeFault::kProtocol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterferingTcpProxy keyExchangeProxy(server_->keyExchangePort(), c.interference);
    ASSERT_EQ(keyExchangeProxy.error(), "");
    exchanger_ = std::make_unique<QtKeyExchanger>(std::chrono::milliseconds(c.timeoutMs));
    Rig("nts://127.0.0.1:" + std::to_string(keyExchangeProxy.port()), server_->certFile());
    ASSERT_TRUE(Exchange());
    EXPECT_TRUE(keyExchangeProxy.interfered());
    SCOPED_TRACE(ExchangeLog());
    ASSERT_FALSE(rig_->log.lines().empty());
    EXPECT_EQ(rig_->log.lines().back().text,
              NtsKeyExchangeErrorText(c.fault, "127.0.0.1", keyExchangeProxy.port()));
    EXPECT_EQ(rig_->log.lines().back().kind, LogKind::kError);
    EXPECT_TRUE(rig_->socket.sent().empty());
    EXPECT_TRUE(rig_->recorder.calls().empty());
    rig_.reset();
  }
}

TEST_F(WireAttackTest, DisconnectEndsAKeyExchangeStalledAfterItsHandshake) {
  InterferingTcpProxy keyExchangeProxy(server_->keyExchangePort(),
                                       InterferingTcpProxy::Interference::kStallAfterHandshake);
  ASSERT_EQ(keyExchangeProxy.error(), "");
  // Far beyond the wait below: only 切断 can close the connection in time.
  exchanger_ = std::make_unique<QtKeyExchanger>(std::chrono::seconds(60));
  Rig("nts://127.0.0.1:" + std::to_string(keyExchangeProxy.port()), server_->certFile());
  rig_->engine->ConnectAction();
  ASSERT_TRUE(testing::RunEventsUntil([&] { return keyExchangeProxy.interfered(); }));
  ASSERT_TRUE(rig_->status.ExchangePending());
  rig_->engine->ConnectAction();  // 切断
  EXPECT_FALSE(rig_->status.ExchangePending());
  // The program closes the connection; the server is never waited for.
  EXPECT_TRUE(testing::RunEventsUntil([&] { return keyExchangeProxy.clientClosed(); }));
  testing::DrainEvents();
  EXPECT_EQ(rig_->LogText(), ">>接続開始>>\n");
  EXPECT_EQ(rig_->end.count(), 0);
  EXPECT_TRUE(rig_->socket.sent().empty());
}

}  // namespace
}  // namespace tokeiro
