#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sync/ntp_timestamp.h"

namespace tokeiro {

// The log line for a reply that must not set the clock, or nothing when it
// may. reply holds at least 48 bytes; sentTransmit is the transmit timestamp
// of the request, all 8 bytes. The first failing test gives the line.
std::optional<std::string> ReplyRefusal(const std::uint8_t* reply, const NtpTimestamp& sentTransmit);

// The reference identifier of a kiss-o'-death: printable ASCII as it stands,
// any other byte as \xNN with upper-case hex digits.
std::string KissCode(const std::uint8_t* referenceId);

}  // namespace tokeiro
