// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tokeiro {

// AEAD_AES_SIV_CMAC_256 (RFC 5297, RFC 5116): the first 16 bytes of the key
// key S2V's CMAC, the last 16 the counter mode. Every associated data
// component is one S2V input, in order; NTS passes the packet before the
// authenticator, then the nonce.
inline constexpr std::size_t kSivKeySize = 32;
inline constexpr std::size_t kSivBlockSize = 16;
using SivKey = std::array<std::uint8_t, kSivKeySize>;
using SivBlock = std::array<std::uint8_t, kSivBlockSize>;
using SivComponents = std::span<const std::span<const std::uint8_t>>;

// RFC 5297's S2V over OpenSSL's AES-128 CMAC with plaintext as the last input:
// the synthetic IV. Nothing when OpenSSL has no CMAC.
std::optional<SivBlock> S2v(std::span<const std::uint8_t, kSivBlockSize> macKey, SivComponents associatedData,
                            std::span<const std::uint8_t> plaintext);

// The 16-byte SIV followed by the ciphertext (as long as the plaintext).
// OpenSSL 3.0's AES-128-SIV refuses an empty plaintext, whose ciphertext is
// the SIV alone: that one is S2V's output. Nothing when OpenSSL fails.
std::optional<std::vector<std::uint8_t>> SivSeal(const SivKey& key, SivComponents associatedData,
                                                 std::span<const std::uint8_t> plaintext);

// The plaintext of SIV followed by ciphertext, or nothing when it does not
// verify (or is shorter than the SIV, or OpenSSL fails).
std::optional<std::vector<std::uint8_t>> SivOpen(const SivKey& key, SivComponents associatedData,
                                                 std::span<const std::uint8_t> sealed);

}  // namespace tokeiro
