// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/nts_key_exchanger.h"

namespace tokeiro {

using NtsUniqueIdentifier = std::array<std::uint8_t, 32>;

struct SealedNtsRequest {
  std::vector<std::uint8_t> bytes;
  NtsUniqueIdentifier uniqueIdentifier{};  // fresh random bytes; the reply must carry them
};

enum class NtsReplyCheck : std::uint8_t {
  kAuthenticated,
  kNak,               // the server no longer takes the cookie
  kNotAuthenticated,  // no or a wrong authenticator, another request's identifier, malformed
};

struct CheckedNtsReply {
  NtsReplyCheck check = NtsReplyCheck::kNotAuthenticated;
  std::vector<std::vector<std::uint8_t>> cookies;  // kAuthenticated: the new cookies
};

// Seals NTPv4 requests and opens their replies; no I/O.
class NtsPacketCodec {
 public:
  virtual ~NtsPacketCodec() = default;
  // header: the 48 bytes of a plain request. Nothing when it cannot be sealed.
  virtual std::optional<SealedNtsRequest> Seal(std::span<const std::uint8_t, 48> header,
                                               std::span<const std::uint8_t> cookie, std::size_t placeholders,
                                               const NtsKeyBytes& clientToServer) = 0;
  virtual CheckedNtsReply Open(std::span<const std::uint8_t> reply,
                               const NtsUniqueIdentifier& requestIdentifier,
                               const NtsKeyBytes& serverToClient) = 0;
};

}  // namespace tokeiro
