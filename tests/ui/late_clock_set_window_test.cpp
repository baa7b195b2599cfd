// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The countdown starts the next exchange while the clock set of the one before
// is still unanswered (the resident check box was ticked during the password
// prompt): what the labels and the log show through the real window.
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/ntp_packet.h"
#include "ui/window_rig.h"
#include "widgets/label_button.h"

namespace tokeiro::window_test {
namespace {

constexpr Ipv4Address kServer = 0x7F000001;  // 127.0.0.1
constexpr std::uint16_t kServerPort = 12345;

class LateClockSetWindowTest : public MainWindowTest {
 protected:
  // Answers the last request with a server offsetSec (s) ahead; the fake clock
  // stands still, so the round trip is 0.
  void Reply(double offsetSec) {
    const std::vector<std::uint8_t>& request = socket_.sent().back();
    std::vector<std::uint8_t> reply(kNtpPacketSize, 0);
    reply[NtpField::kFlags] = 0x24;
    reply[NtpField::kStratum] = 2;
    std::copy_n(request.begin() + NtpField::kTransmitTimestamp, 8,
                reply.begin() + NtpField::kOriginateTimestamp);
    std::uint64_t serverTime = 0;
    for (int i = 0; i < 8; ++i) serverTime = (serverTime << 8) | request[NtpField::kTransmitTimestamp + i];
    serverTime += static_cast<std::uint64_t>(offsetSec * 4294967296.0);  // 2^-32 s
    for (int i = 7; i >= 0; --i) {
      reply[NtpField::kReceiveTimestamp + i] = reply[NtpField::kTransmitTimestamp + i] =
          static_cast<std::uint8_t>(serverTime >> (8 * (7 - i)));
    }
    socket_.Deliver(FakeUdpTransport::Datagram(std::move(reply), kServer, kServerPort));
  }

  std::string State() const { return Child<QLabel>("lblState")->text().toStdString(); }
  std::string Stop() const { return Child<LabelButton>("lblStop")->text().toStdString(); }
};

TEST_F(LateClockSetWindowTest, TheCountdownsExchangeSkipsItsSetAndTheLateAnswerIsLoggedAfterIt) {
  Seed("常駐", "しない");
  Seed("定期調整間隔", "1");
  SeedServers("127.0.0.1:12345");
  Start();
  setter_.DeferAnswers(true);
  Child<LabelButton>("lblStop")->Clicked();
  Reply(1.25);
  ASSERT_EQ(setter_.calls().size(), 1u);
  EXPECT_EQ(State(), "動作中");
  EXPECT_EQ(Stop(), "切断");

  window_->SetChkAlways(true);  // during the password prompt
  EXPECT_EQ(State(), "待機中");
  EXPECT_EQ(Stop(), "接続");
  ASSERT_TRUE(minuteTimer_.Fire());  // one minute: the countdown's exchange
  ASSERT_EQ(socket_.sent().size(), 2u);
  EXPECT_EQ(State(), "動作中");
  EXPECT_EQ(Stop(), "切断");
  Reply(1.25);
  EXPECT_EQ(setter_.calls().size(), 1u);
  EXPECT_EQ(State(), "待機中");
  EXPECT_EQ(Stop(), "接続");

  const std::size_t before = LogText().size();
  ASSERT_TRUE(setter_.Answer());
  EXPECT_EQ(LogText().substr(before),
            "中断した接続の時刻設定が完了しました。\r\n時刻を1.25秒進めました。\r\n");
  EXPECT_EQ(State(), "待機中");
  EXPECT_EQ(Stop(), "接続");
  EXPECT_TRUE(minuteTimer_.IsArmed());

  const std::string log = LogText().substr(0, before);
  const std::string tail =
      "[1.25秒]遅れています (時刻を設定できません)\r\n理由: 前回の時刻設定の応答を待っています。\r\n"
      "1分後に調整します - 1min\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tokeiro::window_test
