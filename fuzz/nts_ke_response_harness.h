// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tokeiro::fuzzing {

// A response longer than chronyd's (854 bytes) by a margin; more only
// repeats records.
inline constexpr std::size_t kMaxKeyExchangeResponseBytes = 1200;

// The bytes as a key-exchange response, read whole, byte by byte and in
// pieces: each way must end the same, a complete response must hold what
// the client needs, a refused one must name a fault. Returns the first
// broken invariant, or nothing.
std::optional<std::string> KeyExchangeResponseViolation(std::span<const std::uint8_t> bytes);

}  // namespace tokeiro::fuzzing
