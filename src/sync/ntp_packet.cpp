#include "sync/ntp_packet.h"

#include <algorithm>

namespace tokeiro {

static_assert(NtpField::kStratum == 1 && NtpField::kPoll == 2 && NtpField::kPrecision == 3);
static_assert(NtpField::kRootDelay == 4 && NtpField::kRootDispersion == 8 && NtpField::kReferenceId == 12);
static_assert(NtpField::kReferenceTimestamp == 16 && NtpField::kOriginateTimestamp == 24);
static_assert(NtpField::kReceiveTimestamp == 32 && NtpField::kTransmitTimestamp == 40);
static_assert(NtpField::kTransmitTimestamp + sizeof(NtpTimestamp) == kNtpPacketSize);
static_assert(kRequestFlags == ((0u << 6) | (4u << 3) | 3u), "leap 0, version 4, mode 3");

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
