// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/exchange_messages.h"

#include "sync/activity_log.h"
#include "sync/log_number_format.h"
#include "sync/ntp_packet.h"

namespace tokeiro {

namespace {

std::string ErrorText(const char* heading, const std::string& host, int port) {
  return std::string(heading) + kCrLf + " ┏ " + host + kCrLf + " ┗ " + std::to_string(port) + "番ﾎﾟｰﾄ";
}

}  // namespace

std::string AddressErrorText(const std::string& host, int port) {
  return ErrorText("接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！", host, port);
}

std::string PortErrorText(const std::string& host, int port) {
  return ErrorText("接続ｴﾗｰ[ﾎﾟｰﾄ？]が発生しました！", host, port);
}

std::string TimeoutText(const std::string& host, int port) {
  return ErrorText("接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！", host, port);
}

std::string PacketLine(std::size_t length, const Endpoint& sender) {
  return "受信ﾊﾟｹｯﾄ数" + std::to_string(length) + "byte " + sender.Text();
}

std::string HeaderLine(const std::uint8_t* reply) {
  const PacketFlags flags = DecodeFlags(reply[NtpField::kFlags]);
  return "LI=" + std::to_string(flags.leap) + " Ver=" + std::to_string(flags.version) +
         " ﾓｰﾄﾞ=" + std::to_string(flags.mode) + " 階層=" + std::to_string(reply[NtpField::kStratum]) +
         " Poll=" + std::to_string(reply[NtpField::kPoll]) + " 精度=-" +
         std::to_string(256 - reply[NtpField::kPrecision]);
}

std::string ResponseLine(float roundTripSec, bool accepted) {
  return "応答時間=" + PlainDecimal(roundTripSec) + "秒" + (accepted ? " (OK)" : " (無視します)");
}

std::string RefusalReasonLine(const std::string& reason) { return "理由: " + reason; }

}  // namespace tokeiro
