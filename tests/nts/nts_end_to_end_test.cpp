// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// "nts://" entries through the program's own socket, the Qt driver of the key
// exchange and the system clock, against chronyd's NTS server on loopback
// whose clock is shifted by +3.25 s. Its certificate is trusted only through
// the settings' CA file.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "nts_rig.h"
#include "nts_servers.h"
#include "qt_event_loop.h"
#include "sync/nts_messages.h"

namespace tokeiro {
namespace {

using testing::ChronydRigTest;
using testing::EngineOnRealSocket;
using testing::kServerShiftSec;
using testing::NtsRigTest;

class NtsEndToEndTest : public ChronydRigTest {
 protected:
  static void SetUpTestSuite() { StartChronyd(TOKEIRO_NO_KERNEL_TIMESTAMPS); }
  void SetUp() override { ASSERT_EQ(startError_, "") << "chronyd did not start"; }

  std::string Entry() const { return "nts://127.0.0.1:" + std::to_string(server_->keyExchangePort()); }
};

TEST_F(NtsEndToEndTest, AuthenticatedExchangeAsksForTheServerShift) {
  Rig(Entry(), server_->certFile());
  EngineOnRealSocket& rig = *rig_;
  ASSERT_TRUE(rig.RunExchange());
  const std::string logText = rig.LogText();
  SCOPED_TRACE(logText);
  EXPECT_EQ(rig.end.count(), 1);
  EXPECT_NE(logText.find("NTS鍵交換 127.0.0.1:" + std::to_string(server_->keyExchangePort()) +
                         " TLSv1.3 AEAD_AES_SIV_CMAC_256\n受信ﾊﾟｹｯﾄ数228byte 127.0.0.1:" +
                         std::to_string(server_->ntpPort()) + "\n"),
            std::string::npos);
  EXPECT_EQ(rig.engine->requestPort(), std::to_string(server_->ntpPort()));

  ExpectSetForShift(rig, kServerShiftSec);
  if (HasFatalFailure()) return;

  // A second exchange spends a kept cookie: no new key exchange.
  ExpectKeptCookieServesASecondExchange();
}

TEST_F(NtsEndToEndTest, CertificateFailuresAreLoggedAndNothingIsSent) {
  struct Case {
    const char* name;
    std::string entry;
    bool trusted;
    NtsKeyExchangeFault fault;
  };
  const std::string port = std::to_string(server_->keyExchangePort());
  const Case cases[] = {
      {"without the CA file", Entry(), false, NtsKeyExchangeFault::kCertificateNotTrusted},
      {"another name", "nts://time.example.org:" + port, true, NtsKeyExchangeFault::kCertificateNameMismatch},
  };
  resolver_.Add("time.example.org", 0x7F000001);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig(c.entry, c.trusted ? server_->certFile() : std::string());
    // Only the system's store: the test's certificate is in none of it.
    ASSERT_TRUE(rig_->RunExchange());
    const std::string host = c.entry.substr(6, c.entry.rfind(':') - 6);
    std::string expected = NtsKeyExchangeErrorText(c.fault, host, server_->keyExchangePort());
    // The log's text has one line per CR LF.
    for (std::size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at))
      expected.replace(at, 2, "\n");
    EXPECT_NE(rig_->LogText().find(expected), std::string::npos) << rig_->LogText();
    ASSERT_FALSE(rig_->log.lines().empty());
    EXPECT_EQ(rig_->log.lines().back().kind, LogKind::kError);
    EXPECT_TRUE(rig_->recorder.calls().empty());
    EXPECT_TRUE(rig_->socket.sent().empty());
  }
}

// A key-exchange server that accepts the connection and never answers.
class StalledKeyExchangeTest : public NtsRigTest {
 protected:
  std::string Entry() const { return "nts://127.0.0.1:" + std::to_string(listener_.port()); }

  nts::testing::SilentListener listener_;
};

TEST_F(StalledKeyExchangeTest, EndsWithTheTimeoutLineOfItsOwnAndSendsNothing) {
  exchanger_ = std::make_unique<QtKeyExchanger>(std::chrono::milliseconds(300));
  Rig(Entry(), "");
  ASSERT_TRUE(rig_->RunExchange());
  const std::string logText = rig_->LogText();
  EXPECT_NE(logText.find("NTSｴﾗｰ[鍵交換のﾀｲﾑｱｳﾄ]が発生しました！\n ┏ 127.0.0.1\n"), std::string::npos)
      << logText;
  EXPECT_TRUE(rig_->recorder.calls().empty());
  EXPECT_TRUE(rig_->socket.sent().empty());
  EXPECT_FALSE(rig_->status.ExchangePending());
}

TEST_F(StalledKeyExchangeTest, DisconnectAbortsItWithoutALine) {
  Rig(Entry(), "");
  rig_->engine->ConnectAction();
  // Long enough for the connection, which the listener then holds open.
  testing::RunEventsUntil([] { return false; }, 300);
  ASSERT_TRUE(rig_->status.ExchangePending());
  rig_->engine->ConnectAction();  // 切断
  EXPECT_FALSE(rig_->status.ExchangePending());
  testing::RunEventsUntil([] { return false; }, 300);
  EXPECT_EQ(rig_->LogText(), ">>接続開始>>\n");
  EXPECT_EQ(rig_->end.count(), 0);
  EXPECT_TRUE(rig_->socket.sent().empty());
}

}  // namespace
}  // namespace tokeiro
