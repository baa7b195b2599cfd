// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "nts/aes_siv.h"
#include "nts/nts_request.h"

// What an NTS server sends, built from the library's own codec and AEAD: the
// replies that the tests and the fuzz target open.
namespace tokeiro::nts_server {

using Bytes = std::vector<std::uint8_t>;

// A synchronised server's header: leap 0, version 4, mode 4, stratum 2.
NtpHeaderBytes ServerHeader();

// One extension field, padded as the codec pads it.
Bytes Field(std::uint16_t type, std::span<const std::uint8_t> body);

// count cookie fields of size bytes each, every cookie different (first byte
// its index, then first).
Bytes CookieFields(std::size_t count, std::size_t size, std::uint8_t first);

// prefix (header and plain fields) followed by an authenticator whose
// ciphertext seals encryptedFields under key, over prefix and nonce.
Bytes Seal(std::span<const std::uint8_t> prefix, const SivKey& key, const NtsNonce& nonce,
           std::span<const std::uint8_t> encryptedFields);

// chronyd's reply shape: header, unique identifier, authenticator sealing
// cookieCount cookies of 100 bytes (one gives 228 bytes).
Bytes Reply(const UniqueIdentifier& uniqueIdentifier, const SivKey& serverToClientKey,
            std::size_t cookieCount);

// chronyd's NTS NAK: 84 bytes, leap 3, stratum 0, kiss code "NTSN", only the
// unique identifier.
Bytes Nak(const UniqueIdentifier& uniqueIdentifier);

}  // namespace tokeiro::nts_server
