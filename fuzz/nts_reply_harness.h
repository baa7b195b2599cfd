// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nts/aes_siv.h"
#include "nts/nts_request.h"

namespace tokeiro::fuzzing {

// The request every fuzzed reply answers: its unique identifier and the key
// exchange's server-to-client key.
UniqueIdentifier NtsFuzzUniqueIdentifier();
SivKey NtsFuzzServerToClientKey();

// The seeds of fuzz/corpus/nts_reply_fuzzer/, by file name: replies as
// chronyd and ntpsec shape them, a NAK, and refused ones.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> NtsReplySeeds();

// The datagram opened as the reply to that request; then the datagram after
// its first 48 bytes sealed by the server side as the reply's encrypted
// fields, opened, and opened once more with one bit flipped. Returns the first
// broken invariant, or nothing.
std::optional<std::string> NtsReplyViolation(std::span<const std::uint8_t> datagram);

}  // namespace tokeiro::fuzzing
