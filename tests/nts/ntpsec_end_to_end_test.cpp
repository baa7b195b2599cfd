// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// "nts://" entries through the program's own socket, the Qt driver of the key
// exchange and the system clock, against ntpsec's ntpd as a second NTS server:
// its clock shifted by +3.25 s, on its fixed ports, inside the sandbox that
// this program runs in (tests/nts/ntpsec_sandbox.sh). Unlike chronyd it names
// no NTP port, sends cookies of its own size, and drops a request it cannot
// authenticate without a word.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fake_timer.h"
#include "nts_rig.h"
#include "nts_servers.h"
#include "qt_event_loop.h"

namespace tokeiro {
namespace {

using nts::testing::NtpsecNtsServer;
using testing::EngineOnRealSocket;
using testing::kServerShiftOffset;
using testing::kServerShiftSec;
using testing::NtsRigTest;

// OpenSSL's codec, with one byte of the next sealed request flipped when asked.
class TamperingCodec : public NtsPacketCodec {
 public:
  explicit TamperingCodec(NtsPacketCodec& real) : real_(real) {}
  std::optional<SealedNtsRequest> Seal(std::span<const std::uint8_t, 48> header,
                                       std::span<const std::uint8_t> cookie, std::size_t placeholders,
                                       const NtsKeyBytes& clientToServer) override {
    std::optional<SealedNtsRequest> sealed = real_.Seal(header, cookie, placeholders, clientToServer);
    if (sealed && flipAt_) {
      // From the end when negative: the authenticator's place depends on the placeholders.
      const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(sealed->bytes.size());
      const std::ptrdiff_t at = *flipAt_ < 0 ? size + *flipAt_ : *flipAt_;
      if (at >= 0 && at < size) sealed->bytes[static_cast<std::size_t>(at)] ^= 0x01;
      flipAt_.reset();
      ++tampered;
    }
    return sealed;
  }
  CheckedNtsReply Open(std::span<const std::uint8_t> reply, const NtsUniqueIdentifier& requestIdentifier,
                       const NtsKeyBytes& serverToClient) override {
    return real_.Open(reply, requestIdentifier, serverToClient);
  }
  void FlipNext(std::ptrdiff_t at) { flipAt_ = at; }
  int tampered = 0;

 private:
  NtsPacketCodec& real_;
  std::optional<std::ptrdiff_t> flipAt_;
};

// One plain client request to ntpd from a socket of the test's own; true once
// its reply is back. ntpd serves its socket in order, so any answer to a
// datagram sent before has reached its client's socket by then.
bool PlainRequestAnswered() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Only against a hang: ntpd answers this within a millisecond.
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(NtpsecNtsServer::kNtpPort);
  std::uint8_t request[48] = {0x23};  // version 4, client
  std::uint8_t reply[1024];
  const bool answered = sendto(fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&server),
                               sizeof(server)) == static_cast<ssize_t>(sizeof(request)) &&
                        recv(fd, reply, sizeof(reply), 0) >= 48;
  close(fd);
  return answered;
}

class NtpsecEndToEndTest : public NtsRigTest {
 protected:
  static void SetUpTestSuite() {
    unavailable_ = NtpsecNtsServer::Unavailable();
    if (!unavailable_.empty()) return;
    server_ = new NtpsecNtsServer;
    if (!server_->Start(kServerShiftOffset, TOKEIRO_SHIFTED_RECEIVE_TIMESTAMPS))
      startError_ = server_->error();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!unavailable_.empty()) GTEST_SKIP() << "ntpsec's ntpd cannot run here: " << unavailable_;
    ASSERT_EQ(startError_, "") << "ntpd did not start";
  }
  // The engine goes before the codec and timer it was given.
  void TearDown() override { rig_.reset(); }

  // Its default port: ntpd's key exchange listens on 4460 only.
  static std::string Entry() { return "nts://127.0.0.1"; }

  TamperingCodec tampering_{codec_};
  testing::FakeTimer replyTimeout_;
  static NtpsecNtsServer* server_;
  static std::string unavailable_;
  static std::string startError_;
};

NtpsecNtsServer* NtpsecEndToEndTest::server_ = nullptr;
std::string NtpsecEndToEndTest::unavailable_;
std::string NtpsecEndToEndTest::startError_;

TEST_F(NtpsecEndToEndTest, AuthenticatedExchangeAsksForTheServerShiftOnPort123) {
  Rig(Entry(), server_->certFile());
  EngineOnRealSocket& rig = *rig_;
  ASSERT_TRUE(rig.RunExchange());
  const std::string logText = rig.LogText();
  SCOPED_TRACE(logText);
  EXPECT_EQ(rig.end.count(), 1);
  // No port record: the request goes to 123, never to the settings' port.
  EXPECT_NE(logText.find("NTS鍵交換 127.0.0.1:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256\n受信ﾊﾟｹｯﾄ数232byte "
                         "127.0.0.1:123\n"),
            std::string::npos);
  EXPECT_EQ(rig.engine->requestPort(), "123");

  ExpectSetForShift(rig, kServerShiftSec);
  if (HasFatalFailure()) return;

  // A second exchange spends a kept cookie of ntpd's: no new key exchange.
  ExpectKeptCookieServesASecondExchange();
}

// ntpd sends no NAK for a request it cannot authenticate: the exchange ends
// on the program's reply timeout, and the next one spends the next kept
// cookie without a new key exchange.
TEST_F(NtpsecEndToEndTest, ATamperedRequestIsDroppedAndTheNextCookieStillWorks) {
  struct Case {
    const char* name;
    std::ptrdiff_t flipAt;  // from the start, or from the end when negative
  };
  // The request: header 48, unique identifier 36, cookie 4 + 104, placeholders, authenticator.
  const Case cases[] = {
      {"a byte of the unique identifier", 48 + 4 + 10},
      {"a byte of the cookie", 84 + 4 + 50},
      {"the last byte of the authenticator's tag", -1},
  };
  Rig(Entry(), server_->certFile(), &tampering_, &replyTimeout_);
  EngineOnRealSocket& rig = *rig_;
  ASSERT_TRUE(rig.RunExchange());
  ASSERT_EQ(rig.recorder.calls().size(), 1u) << rig.LogText();

  const std::string timeoutLine = "接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！\n ┏ 127.0.0.1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t logBefore = rig.LogText().size();
    const int endsBefore = rig.end.count();
    const std::size_t setsBefore = rig.recorder.calls().size();

    tampering_.FlipNext(c.flipAt);
    rig.status.ShowStopped();
    rig.engine->ConnectAction();
    ASSERT_TRUE(testing::RunEventsUntil([&] { return replyTimeout_.IsArmed(); }, 30000)) << rig.LogText();
    ASSERT_EQ(tampering_.tampered, static_cast<int>(&c - cases) + 1);
    // Whatever ntpd would have answered is on the engine's socket once the plain request's answer is back.
    ASSERT_TRUE(PlainRequestAnswered()) << server_->log();
    testing::DrainEvents();
    ASSERT_TRUE(replyTimeout_.Fire()) << "an answer came: " << rig.LogText().substr(logBefore);
    EXPECT_EQ(rig.LogText().substr(logBefore).find("受信ﾊﾟｹｯﾄ数"), std::string::npos);
    EXPECT_NE(rig.LogText().substr(logBefore).find(timeoutLine), std::string::npos)
        << rig.LogText().substr(logBefore);
    EXPECT_EQ(rig.end.count(), endsBefore + 1);
    EXPECT_EQ(rig.recorder.calls().size(), setsBefore);

    // The next request carries the next kept cookie, untouched, and is answered.
    rig.status.ShowStopped();
    rig.engine->ConnectAction();
    ASSERT_TRUE(testing::RunEventsUntil([&] { return rig.end.count() > endsBefore + 1; }, 30000));
    EXPECT_EQ(rig.recorder.calls().size(), setsBefore + 1) << rig.LogText().substr(logBefore);
  }
  EXPECT_EQ(counting_.starts, 1);
}

}  // namespace
}  // namespace tokeiro
