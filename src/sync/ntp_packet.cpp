// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/ntp_packet.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tokeiro {

static_assert(sizeof(NtpPacketLayout) == kNtpPacketSize && alignof(NtpPacketLayout) == 1);
static_assert(NtpField::kFlags == offsetof(NtpPacketLayout, flags));
static_assert(NtpField::kStratum == offsetof(NtpPacketLayout, stratum));
static_assert(NtpField::kPoll == offsetof(NtpPacketLayout, poll));
static_assert(NtpField::kPrecision == offsetof(NtpPacketLayout, precision));
static_assert(NtpField::kReferenceId == offsetof(NtpPacketLayout, referenceId));
static_assert(NtpField::kOriginateTimestamp == offsetof(NtpPacketLayout, originateTimestamp));
static_assert(NtpField::kReceiveTimestamp == offsetof(NtpPacketLayout, receiveTimestamp));
static_assert(NtpField::kTransmitTimestamp == offsetof(NtpPacketLayout, transmitTimestamp));
static_assert(kRequestFlags == ((0u << 6) | (4u << 3) | 3u), "leap 0, version 4, mode 3");

PacketFlags DecodeFlags(std::uint8_t byte0) {
  std::string digits;
  for (int bit = 7; bit >= 0; --bit) digits += ((byte0 >> bit) & 1u) != 0 ? '1' : '0';
  const std::string_view bits(digits);
  return {BitsToByte(bits.substr(0, 2)), BitsToByte(bits.substr(2, 3)), BitsToByte(bits.substr(5, 3))};
}

NtpPacketBytes BuildRequest(std::uint8_t stratum, const NtpTimestamp& transmit) {
  NtpPacketBytes packet{};
  packet[NtpField::kFlags] = kRequestFlags;
  packet[NtpField::kStratum] = stratum;
  std::copy(transmit.begin(), transmit.end(), packet.begin() + NtpField::kTransmitTimestamp);
  return packet;
}

NtpTimestamp TimestampAt(const std::uint8_t* packet, std::size_t offset) {
  NtpTimestamp timestamp{};
  std::copy(packet + offset, packet + offset + timestamp.size(), timestamp.begin());
  return timestamp;
}

}  // namespace tokeiro
