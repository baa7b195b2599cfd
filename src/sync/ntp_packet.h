#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sync/ntp_timestamp.h"

namespace tokeiro {

inline constexpr std::size_t kNtpPacketSize = 48;
using NtpPacketBytes = std::array<std::uint8_t, kNtpPacketSize>;

// Byte offsets of the fields of the 48-byte packet.
struct NtpField {
  static constexpr std::size_t kFlags = 0;  // leap (bits 7-6), version (5-3), mode (2-0)
  static constexpr std::size_t kStratum = 1;
  static constexpr std::size_t kPoll = 2;
  static constexpr std::size_t kPrecision = 3;
  static constexpr std::size_t kRootDelay = 4;
  static constexpr std::size_t kRootDispersion = 8;
  static constexpr std::size_t kReferenceId = 12;
  static constexpr std::size_t kReferenceTimestamp = 16;
  static constexpr std::size_t kOriginateTimestamp = 24;
  static constexpr std::size_t kReceiveTimestamp = 32;
  static constexpr std::size_t kTransmitTimestamp = 40;
};

// Leap indicator 0, version 4, mode 3 (client).
inline constexpr std::uint8_t kRequestFlags = 35;

NtpPacketBytes BuildRequest(std::uint8_t stratum, const NtpTimestamp& transmit);
// The 8 bytes at offset (a caller guarantees at least offset + 8 bytes).
NtpTimestamp TimestampAt(const std::uint8_t* packet, std::size_t offset);

}  // namespace tokeiro
