// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/nts_key_exchanger.h"

namespace tokeiro {

inline constexpr const char* kNtsAuthenticationFailedLine = "無効な応答です。(NTS認証に失敗しました)";
inline constexpr const char* kNtsNakLine = "無効な応答です。(NTSサーバがCookieを受け付けません)";
inline constexpr const char* kNtsClockFarOffLine =
    "PCの時計が大きくずれている可能性があります。NTSなしのｻｰﾊﾞｰで先に時計を合わせてください。";
inline constexpr const char* kNtsUnavailableLine = "NTSはこの版では使えません。";

// The key exchange's failure: heading, " ┏ " + host, " ┗ " + port + "番ﾎﾟｰﾄ",
// joined by CR LF; empty for kNone and kAborted, which write nothing. The CA
// file's faults with the file: " ┣ " before the port and " ┗ " + caFile after.
std::string NtsKeyExchangeErrorText(NtsKeyExchangeFault fault, const std::string& host, int port,
                                    const std::string& caFile = {});
// The server's cookie is too large for a request in one datagram, in the same three-line form.
std::string NtsCookieTooLargeText(const std::string& host, int port);
// The request could not be sealed, in the same three-line form.
std::string NtsSealErrorText(const std::string& host, int port);

// "NTS鍵交換 ntp.example:4460 TLSv1.3 AEAD_AES_SIV_CMAC_256", the host as
// HostAndPortText writes it: "NTS鍵交換 [::1]:4460 …"
std::string NtsAssociationLine(const std::string& host, int port, const std::string& tlsVersion,
                               std::uint16_t aead);

}  // namespace tokeiro
