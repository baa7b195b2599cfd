// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/nts_messages.h"

#include "platform/endpoint.h"
#include "sync/activity_log.h"

namespace tokeiro {

namespace {

std::string ErrorText(const char* heading, const std::string& host, int port) {
  return std::string(heading) + kCrLf + " ┏ " + host + kCrLf + " ┗ " + std::to_string(port) + "番ﾎﾟｰﾄ";
}

const char* Heading(NtsKeyExchangeFault fault) {
  switch (fault) {
    case NtsKeyExchangeFault::kCertificateNotTrusted:
      return "NTSｴﾗｰ[証明書が信頼できません]が発生しました！";
    case NtsKeyExchangeFault::kCertificateNameMismatch:
      return "NTSｴﾗｰ[証明書のｻｰﾊﾞｰ名が違います]が発生しました！";
    case NtsKeyExchangeFault::kCaFileUnusable:
      return "NTSｴﾗｰ[CAFileの証明書が読めません]が発生しました！";
    case NtsKeyExchangeFault::kCaFileTooLarge:
      return "NTSｴﾗｰ[CAFileが大きすぎます]が発生しました！";
    case NtsKeyExchangeFault::kCertificateDates:
      return "NTSｴﾗｰ[証明書の有効期間外]が発生しました！";
    case NtsKeyExchangeFault::kConnection:
      return "NTSｴﾗｰ[鍵交換の接続]が発生しました！";
    case NtsKeyExchangeFault::kTimedOut:
      return "NTSｴﾗｰ[鍵交換のﾀｲﾑｱｳﾄ]が発生しました！";
    case NtsKeyExchangeFault::kProtocol:
      return "NTSｴﾗｰ[鍵交換の応答]が発生しました！";
    case NtsKeyExchangeFault::kServerRefused:
      return "NTSｴﾗｰ[鍵交換の拒否]が発生しました！";
    case NtsKeyExchangeFault::kUnavailable:
      return kNtsUnavailableLine;
    case NtsKeyExchangeFault::kNone:
    case NtsKeyExchangeFault::kAborted:
      break;
  }
  return nullptr;
}

}  // namespace

std::string NtsKeyExchangeErrorText(NtsKeyExchangeFault fault, const std::string& host, int port,
                                    const std::string& caFile) {
  const char* heading = Heading(fault);
  if (heading == nullptr) return {};
  if (fault == NtsKeyExchangeFault::kUnavailable) return heading;
  const bool namesFile = !caFile.empty() && (fault == NtsKeyExchangeFault::kCaFileUnusable ||
                                             fault == NtsKeyExchangeFault::kCaFileTooLarge);
  if (!namesFile) return ErrorText(heading, host, port);
  return std::string(heading) + kCrLf + " ┏ " + host + kCrLf + " ┣ " + std::to_string(port) + "番ﾎﾟｰﾄ" +
         kCrLf + " ┗ " + caFile;
}

std::string NtsCookieTooLargeText(const std::string& host, int port) {
  return ErrorText("NTSｴﾗｰ[Cookieが大きすぎます]が発生しました！", host, port);
}

std::string NtsSealErrorText(const std::string& host, int port) {
  return ErrorText("NTSｴﾗｰ[要求の暗号化]が発生しました！", host, port);
}

std::string NtsAssociationLine(const std::string& host, int port, const std::string& tlsVersion,
                               std::uint16_t aead) {
  const std::string aeadName = aead == 15 ? "AEAD_AES_SIV_CMAC_256" : "AEAD " + std::to_string(aead);
  return "NTS鍵交換 " + HostAndPortText(host, static_cast<std::uint16_t>(port)) + " " + tlsVersion + " " +
         aeadName;
}

}  // namespace tokeiro
