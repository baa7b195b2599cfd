// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/extension_field.h"

#include <algorithm>

namespace tokeiro {

namespace {

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

void Append16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void AppendPadded(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
  out.resize(out.size() + PaddedToFour(bytes.size()) - bytes.size(), 0);
}

FieldDefect BodyDefect(std::uint16_t type, std::span<const std::uint8_t> body) {
  switch (type) {
    case ExtensionFieldType::kUniqueIdentifier:
      return body.size() < kUniqueIdentifierMinimumSize ? FieldDefect::kUniqueIdentifierTooShort
                                                        : FieldDefect::kNone;
    case ExtensionFieldType::kNtsAuthenticator:
      return ParseAuthenticator(body).defect;
    default:
      // Cookies and placeholders are opaque; the 16-byte minimum leaves them 12 bytes.
      return FieldDefect::kNone;
  }
}

}  // namespace

std::string_view FieldDefectName(FieldDefect defect) {
  switch (defect) {
    case FieldDefect::kNone:
      return "none";
    case FieldDefect::kPacketShorterThanHeader:
      return "packet-shorter-than-header";
    case FieldDefect::kFieldHeaderTruncated:
      return "field-header-truncated";
    case FieldDefect::kLengthBelowMinimum:
      return "length-below-minimum";
    case FieldDefect::kLengthNotMultipleOfFour:
      return "length-not-multiple-of-four";
    case FieldDefect::kLengthBeyondPacket:
      return "length-beyond-packet";
    case FieldDefect::kUniqueIdentifierTooShort:
      return "unique-identifier-too-short";
    case FieldDefect::kAuthenticatorTooShort:
      return "authenticator-too-short";
    case FieldDefect::kNonceEmpty:
      return "nonce-empty";
    case FieldDefect::kNonceAndCiphertextBeyondField:
      return "nonce-and-ciphertext-beyond-field";
    case FieldDefect::kNonceRoomTooSmall:
      return "nonce-room-too-small";
    case FieldDefect::kCiphertextShorterThanTag:
      return "ciphertext-shorter-than-tag";
    case FieldDefect::kDuplicateUniqueIdentifier:
      return "duplicate-unique-identifier";
  }
  return "unknown";
}

ParsedFields ParseExtensionFields(std::span<const std::uint8_t> bytes, std::size_t start) {
  ParsedFields parsed;
  if (bytes.size() < start) {
    parsed.defect = FieldDefect::kPacketShorterThanHeader;
    return parsed;
  }
  std::size_t offset = start;
  while (offset < bytes.size()) {
    const std::size_t left = bytes.size() - offset;
    FieldDefect defect = FieldDefect::kNone;
    std::size_t length = 0;
    if (left < kExtensionFieldHeaderSize) {
      defect = FieldDefect::kFieldHeaderTruncated;
    } else {
      length = Read16(bytes, offset + 2);
      if (length < kExtensionFieldMinimumSize) {
        defect = FieldDefect::kLengthBelowMinimum;
      } else if (length % 4 != 0) {
        defect = FieldDefect::kLengthNotMultipleOfFour;
      } else if (length > left) {
        defect = FieldDefect::kLengthBeyondPacket;
      }
    }
    if (defect == FieldDefect::kNone) {
      const std::uint16_t type = Read16(bytes, offset);
      const auto body = bytes.subspan(offset + kExtensionFieldHeaderSize, length - kExtensionFieldHeaderSize);
      defect = BodyDefect(type, body);
      if (defect == FieldDefect::kNone) parsed.fields.push_back({type, offset, body});
    }
    if (defect != FieldDefect::kNone) {
      parsed.defect = defect;
      parsed.defectOffset = offset;
      return parsed;
    }
    offset += length;
  }
  return parsed;
}

ParsedAuthenticator ParseAuthenticator(std::span<const std::uint8_t> body) {
  ParsedAuthenticator parsed;
  if (body.size() < 4) {
    parsed.defect = FieldDefect::kAuthenticatorTooShort;
    return parsed;
  }
  const std::size_t nonceLength = Read16(body, 0);
  const std::size_t ciphertextLength = Read16(body, 2);
  const std::size_t room = body.size() - 4;
  if (nonceLength == 0) {
    parsed.defect = FieldDefect::kNonceEmpty;
  } else if (PaddedToFour(nonceLength) + PaddedToFour(ciphertextLength) > room) {
    parsed.defect = FieldDefect::kNonceAndCiphertextBeyondField;
  } else if (room - PaddedToFour(ciphertextLength) < kAuthenticatorNonceRoom) {
    parsed.defect = FieldDefect::kNonceRoomTooSmall;
  } else if (ciphertextLength < kSivTagSize) {
    parsed.defect = FieldDefect::kCiphertextShorterThanTag;
  } else {
    parsed.view.nonce = body.subspan(4, nonceLength);
    parsed.view.ciphertext = body.subspan(4 + PaddedToFour(nonceLength), ciphertextLength);
  }
  return parsed;
}

bool AppendExtensionField(std::vector<std::uint8_t>& packet, std::uint16_t type,
                          std::span<const std::uint8_t> body) {
  const std::size_t length =
      std::max(kExtensionFieldMinimumSize, kExtensionFieldHeaderSize + PaddedToFour(body.size()));
  if (length > kExtensionFieldMaximumSize) return false;
  Append16(packet, type);
  Append16(packet, length);
  AppendPadded(packet, body);
  packet.resize(packet.size() + length - kExtensionFieldHeaderSize - PaddedToFour(body.size()), 0);
  return true;
}

std::vector<std::uint8_t> AuthenticatorBody(std::span<const std::uint8_t> nonce,
                                            std::span<const std::uint8_t> ciphertext) {
  std::vector<std::uint8_t> body;
  if (nonce.size() > 0xFFFF || ciphertext.size() > 0xFFFF) return body;
  Append16(body, nonce.size());
  Append16(body, ciphertext.size());
  AppendPadded(body, nonce);
  AppendPadded(body, ciphertext);
  const std::size_t nonceField = PaddedToFour(nonce.size());
  if (nonceField < kAuthenticatorNonceRoom)
    body.resize(body.size() + kAuthenticatorNonceRoom - nonceField, 0);
  return body;
}

}  // namespace tokeiro
