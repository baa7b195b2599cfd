// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "nts/key_exchange_records.h"

namespace tokeiro::nts::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Record(std::uint16_t type, bool critical, const Bytes& body) {
  const std::uint16_t word = static_cast<std::uint16_t>(type | (critical ? kCriticalBit : 0));
  Bytes out{static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF),
            static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size() & 0xFF)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes Record(RecordType type, bool critical, const Bytes& body) {
  return Record(static_cast<std::uint16_t>(type), critical, body);
}

inline Bytes U16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Cookie n of `size` bytes, each byte n, so that order and contents show.
inline Bytes Cookie(std::uint8_t n, std::size_t size = 100) { return Bytes(size, n); }

inline Bytes NextProtocolNtp() { return Record(RecordType::kNextProtocol, true, U16(kNextProtocolNtpV4)); }
inline Bytes AeadSiv() { return Record(RecordType::kAeadAlgorithm, true, U16(kAeadAesSivCmac256)); }
inline Bytes NewCookie(std::uint8_t n, std::size_t size = 100) {
  return Record(RecordType::kNewCookie, false, Cookie(n, size));
}
inline Bytes EndOfMessage() { return Record(RecordType::kEndOfMessage, true, {}); }

// As chronyd 4.3 answers: next protocol, AEAD, its NTP port, 8 cookies of
// 100 bytes, end of message (854 bytes).
inline Bytes ChronydShapedResponse(std::uint16_t ntpPort) {
  Bytes out = Join({NextProtocolNtp(), AeadSiv(), Record(RecordType::kNtpPort, true, U16(ntpPort))});
  for (std::uint8_t n = 1; n <= 8; ++n) {
    const Bytes cookie = NewCookie(n);
    out.insert(out.end(), cookie.begin(), cookie.end());
  }
  const Bytes end = EndOfMessage();
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

}  // namespace tokeiro::nts::testing
