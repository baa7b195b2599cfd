// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace tokeiro {

// Fills out from OpenSSL's cryptographic generator: the unique identifiers
// and nonces of requests. False when the generator fails (out is then not
// to be used).
bool DrawRandomBytes(std::span<std::uint8_t> out);

}  // namespace tokeiro
