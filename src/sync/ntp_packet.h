// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sync/ntp_timestamp.h"

namespace tokeiro {

inline constexpr std::size_t kNtpPacketSize = 48;
using NtpPacketBytes = std::array<std::uint8_t, kNtpPacketSize>;

// The 48-byte packet field by field, multi-byte fields big-endian. Every
// member is made of bytes, so nothing pads it.
struct NtpPacketLayout {
  std::uint8_t flags;  // leap (bits 7-6), version (5-3), mode (2-0)
  std::uint8_t stratum;
  std::uint8_t poll;
  std::uint8_t precision;
  std::array<std::uint8_t, 4> rootDelay;
  std::array<std::uint8_t, 4> rootDispersion;
  std::array<std::uint8_t, 4> referenceId;
  NtpTimestamp referenceTimestamp;
  NtpTimestamp originateTimestamp;
  NtpTimestamp receiveTimestamp;
  NtpTimestamp transmitTimestamp;
};

// Byte offsets of the fields the program writes or reads.
struct NtpField {
  static constexpr std::size_t kFlags = 0;
  static constexpr std::size_t kStratum = 1;
  static constexpr std::size_t kPoll = 2;
  static constexpr std::size_t kPrecision = 3;
  static constexpr std::size_t kReferenceId = 12;
  static constexpr std::size_t kOriginateTimestamp = 24;
  static constexpr std::size_t kReceiveTimestamp = 32;
  static constexpr std::size_t kTransmitTimestamp = 40;
};

// Leap indicator 0, version 4, mode 3 (client).
inline constexpr std::uint8_t kRequestFlags = 35;

// The three fields of byte 0.
struct PacketFlags {
  std::uint8_t leap;
  std::uint8_t version;
  std::uint8_t mode;
  bool operator==(const PacketFlags&) const = default;
};

// Byte 0 written as eight digits "0"/"1", most significant first, and each
// field read from its digits with BitsToByte: digits 1-2, 3-5 and 6-8.
PacketFlags DecodeFlags(std::uint8_t byte0);

NtpPacketBytes BuildRequest(std::uint8_t stratum, const NtpTimestamp& transmit);
// The 8 bytes at offset (a caller guarantees at least offset + 8 bytes).
NtpTimestamp TimestampAt(const std::uint8_t* packet, std::size_t offset);

}  // namespace tokeiro
