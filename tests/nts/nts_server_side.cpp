// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/nts_server_side.h"

#include <algorithm>
#include <stdexcept>

#include "nts/extension_field.h"

namespace tokeiro::nts_server {

NtpHeaderBytes ServerHeader() {
  NtpHeaderBytes header{};
  header[0] = 0x24;  // leap 0, version 4, mode 4
  header[1] = 2;
  header[2] = 6;
  header[3] = 0xE9;
  for (std::size_t i = 24; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(0x40 + i);
  return header;
}

Bytes Field(std::uint16_t type, std::span<const std::uint8_t> body) {
  Bytes field;
  if (!AppendExtensionField(field, type, body)) throw std::length_error("extension field too long");
  return field;
}

Bytes CookieFields(std::size_t count, std::size_t size, std::uint8_t first) {
  Bytes fields;
  for (std::size_t i = 0; i < count; ++i) {
    Bytes cookie(size);
    for (std::size_t j = 0; j < size; ++j) cookie[j] = static_cast<std::uint8_t>(first + i * 31 + j);
    cookie[0] = static_cast<std::uint8_t>(i);
    const Bytes field = Field(ExtensionFieldType::kNtsCookie, cookie);
    fields.insert(fields.end(), field.begin(), field.end());
  }
  return fields;
}

Bytes Seal(std::span<const std::uint8_t> prefix, const SivKey& key, const NtsNonce& nonce,
           std::span<const std::uint8_t> encryptedFields) {
  const std::span<const std::uint8_t> associatedData[] = {prefix, nonce};
  const std::optional<Bytes> sealed = SivSeal(key, associatedData, encryptedFields);
  if (!sealed) throw std::runtime_error("OpenSSL could not seal");
  Bytes packet(prefix.begin(), prefix.end());
  const Bytes authenticator = Field(ExtensionFieldType::kNtsAuthenticator, AuthenticatorBody(nonce, *sealed));
  packet.insert(packet.end(), authenticator.begin(), authenticator.end());
  return packet;
}

Bytes Reply(const UniqueIdentifier& uniqueIdentifier, const SivKey& serverToClientKey,
            std::size_t cookieCount) {
  const NtpHeaderBytes header = ServerHeader();
  Bytes prefix(header.begin(), header.end());
  const Bytes identifier = Field(ExtensionFieldType::kUniqueIdentifier, uniqueIdentifier);
  prefix.insert(prefix.end(), identifier.begin(), identifier.end());
  NtsNonce nonce{};
  for (std::size_t i = 0; i < nonce.size(); ++i) nonce[i] = static_cast<std::uint8_t>(0xA0 + i);
  return Seal(prefix, serverToClientKey, nonce, CookieFields(cookieCount, 100, 0x11));
}

Bytes Nak(const UniqueIdentifier& uniqueIdentifier) {
  Bytes packet(kNtpHeaderSize, 0);
  packet[0] = 0xE4;  // leap 3, version 4, mode 4
  packet[12] = 'N';
  packet[13] = 'T';
  packet[14] = 'S';
  packet[15] = 'N';
  const Bytes identifier = Field(ExtensionFieldType::kUniqueIdentifier, uniqueIdentifier);
  packet.insert(packet.end(), identifier.begin(), identifier.end());
  return packet;
}

}  // namespace tokeiro::nts_server
