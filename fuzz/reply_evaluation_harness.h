// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tokeiro::fuzzing {

// Larger datagrams are skipped: the engine reads only the first 48 bytes.
inline constexpr std::size_t kMaxDatagramBytes = 600;

// One datagram as the answer to one fixed request ("127.0.0.1:123", fixed
// clock readings, fake socket and resolver, recording clock setter and log),
// once for each way the setter may answer. Returns the first broken
// invariant, or nothing.
std::optional<std::string> ReplyEvaluationViolation(std::span<const std::uint8_t> datagram);

}  // namespace tokeiro::fuzzing
