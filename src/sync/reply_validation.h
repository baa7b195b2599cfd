// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system_time.h"
#include "sync/ntp_timestamp.h"

namespace tokeiro {

// No server time before this is believed: the release date of this version,
// compiled in as other NTP clients do; raised with each release. UTC.
inline constexpr SYSTEMTIME kEarliestServerTime{2026, 12, 2, 1, 0, 0, 0, 0};  // 2026-12-01, a Tuesday

// The log line for a reply that must not set the clock, or nothing when it
// may. reply holds at least 48 bytes; sentTransmit is the transmit timestamp
// of the request, all 8 bytes; arrival is the UTC clock read when the reply
// came. The first failing test gives the line.
std::optional<std::string> ReplyRefusal(const std::uint8_t* reply, const NtpTimestamp& sentTransmit,
                                        const SYSTEMTIME& arrival);

// The reference identifier of a kiss-o'-death: printable ASCII as it stands,
// any other byte as \xNN with upper-case hex digits.
std::string KissCode(const std::uint8_t* referenceId);

}  // namespace tokeiro
