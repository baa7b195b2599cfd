// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/nts_request.h"

#include "nts/extension_field.h"

namespace tokeiro {

std::optional<std::vector<std::uint8_t>> SealRequest(const NtsRequestParts& parts) {
  if (parts.cookie.empty() || parts.placeholders > kMaxCookiePlaceholders) return std::nullopt;
  std::vector<std::uint8_t> packet(parts.header.begin(), parts.header.end());
  const std::vector<std::uint8_t> placeholder(parts.cookie.size(), 0);
  if (!AppendExtensionField(packet, ExtensionFieldType::kUniqueIdentifier, parts.uniqueIdentifier) ||
      !AppendExtensionField(packet, ExtensionFieldType::kNtsCookie, parts.cookie)) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < parts.placeholders; ++i) {
    AppendExtensionField(packet, ExtensionFieldType::kNtsCookiePlaceholder, placeholder);
  }
  const std::span<const std::uint8_t> associatedData[] = {packet, parts.nonce};
  const std::optional<std::vector<std::uint8_t>> sealed =
      SivSeal(parts.clientToServerKey, associatedData, std::span<const std::uint8_t>{});
  if (!sealed) return std::nullopt;
  AppendExtensionField(packet, ExtensionFieldType::kNtsAuthenticator,
                       AuthenticatorBody(parts.nonce, *sealed));
  return packet;
}

}  // namespace tokeiro
