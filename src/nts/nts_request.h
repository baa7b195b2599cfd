// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "nts/aes_siv.h"

namespace tokeiro {

// The NTP header the extension fields follow, as the engine builds it
// (sync/ntp_packet.h, whose library is above this one).
inline constexpr std::size_t kNtpHeaderSize = 48;
using NtpHeaderBytes = std::array<std::uint8_t, kNtpHeaderSize>;

inline constexpr std::size_t kUniqueIdentifierSize = 32;
inline constexpr std::size_t kNtsNonceSize = 16;
using UniqueIdentifier = std::array<std::uint8_t, kUniqueIdentifierSize>;
using NtsNonce = std::array<std::uint8_t, kNtsNonceSize>;

// A client keeps at most eight cookies: it spends one and asks for seven more.
inline constexpr std::size_t kMaxCookiePlaceholders = 7;

// What one authenticated request is made of. The unique identifier and the
// nonce are fresh random bytes for every request (DrawRandomBytes).
struct NtsRequestParts {
  NtpHeaderBytes header;
  UniqueIdentifier uniqueIdentifier;
  std::span<const std::uint8_t> cookie;  // as the server gave it
  std::size_t placeholders = 0;          // cookies asked for besides the one the reply brings
  SivKey clientToServerKey;
  NtsNonce nonce;
};

// The request's bytes: header, unique identifier, cookie, the placeholders
// (each as long as the cookie), then the authenticator with an empty
// plaintext, sealed over everything before it and the nonce. Nothing for an
// empty cookie, more than kMaxCookiePlaceholders placeholders, a cookie too
// long for its field, or when OpenSSL fails.
std::optional<std::vector<std::uint8_t>> SealRequest(const NtsRequestParts& parts);

}  // namespace tokeiro
