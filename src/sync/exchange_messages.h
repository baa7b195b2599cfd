// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/endpoint.h"

namespace tokeiro {

inline constexpr const char* kConnectStartLine = ">>接続開始>>";
inline constexpr const char* kCommunicationErrorLine = "通信エラー発生しました。";

// Three lines joined by CR LF: the heading, " ┏ " + host, " ┗ " + port + "番ﾎﾟｰﾄ".
std::string AddressErrorText(const std::string& host, int port);
std::string PortErrorText(const std::string& host, int port);
std::string TimeoutText(const std::string& host, int port);

// "受信ﾊﾟｹｯﾄ数48byte 192.0.2.1:123", "受信ﾊﾟｹｯﾄ数48byte [2001:db8::1]:123"
std::string PacketLine(std::size_t length, const Endpoint& sender);
// "LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20" from bytes 0-3 of a reply.
std::string HeaderLine(const std::uint8_t* reply);
// "応答時間=0.5秒" + " (OK)" or " (無視します)"; roundTripSec is already rounded to ms.
std::string ResponseLine(float roundTripSec, bool accepted);
// The line after an entry whose clock set the system refused.
std::string RefusalReasonLine(const std::string& reason);

}  // namespace tokeiro
