// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tokeiro {

// NTPv4 extension fields (RFC 7822) as Network Time Security uses them
// (RFC 8915): after the 48-byte header, each field is a 16-bit type, a 16-bit
// length that counts the whole field in bytes, and a body padded with zeros.
struct ExtensionFieldType {
  static constexpr std::uint16_t kUniqueIdentifier = 0x0104;
  static constexpr std::uint16_t kNtsCookie = 0x0204;
  static constexpr std::uint16_t kNtsCookiePlaceholder = 0x0304;
  static constexpr std::uint16_t kNtsAuthenticator = 0x0404;
};

inline constexpr std::size_t kExtensionFieldHeaderSize = 4;    // type and length
inline constexpr std::size_t kExtensionFieldMinimumSize = 16;  // header included
inline constexpr std::size_t kExtensionFieldMaximumSize = 0xFFFC;
inline constexpr std::size_t kUniqueIdentifierMinimumSize = 32;  // body bytes
// The nonce and the additional padding after the ciphertext give at least
// this many bytes, however short the nonce.
inline constexpr std::size_t kAuthenticatorNonceRoom = 16;
inline constexpr std::size_t kSivTagSize = 16;

// Why bytes are not a well-formed sequence of extension fields.
enum class FieldDefect : std::uint8_t {
  kNone,
  kPacketShorterThanHeader,  // fewer than 48 bytes
  kFieldHeaderTruncated,     // 1-3 bytes left after the last field
  kLengthBelowMinimum,       // the length counts fewer than 16 bytes
  kLengthNotMultipleOfFour,
  kLengthBeyondPacket,        // the field would end after the last byte
  kUniqueIdentifierTooShort,  // body shorter than 32 bytes
  kAuthenticatorTooShort,     // no room for the two lengths
  kNonceEmpty,
  kNonceAndCiphertextBeyondField,
  kNonceRoomTooSmall,         // nonce plus additional padding under 16 bytes
  kCiphertextShorterThanTag,  // the ciphertext cannot hold the 16-byte SIV
  kDuplicateUniqueIdentifier,
};

// A short English name of the defect ("length-beyond-packet"), for logs and
// test output.
std::string_view FieldDefectName(FieldDefect defect);

// One field as found in a packet: body is padding included, and points into
// the parsed bytes.
struct ExtensionFieldView {
  std::uint16_t type;
  std::size_t offset;  // of the field's first byte in the parsed bytes
  std::span<const std::uint8_t> body;
};

struct ParsedFields {
  FieldDefect defect = FieldDefect::kNone;
  std::size_t defectOffset = 0;  // of the field that has it, in the parsed bytes
  std::vector<ExtensionFieldView> fields;
};

// The fields of bytes from offset start on (48 for a packet, 0 for decrypted
// fields). Checks the framing of every field and the minimum sizes of the
// four NTS types (the authenticator's layout with ParseAuthenticator); other
// types pass unread. The first defect ends the parse.
ParsedFields ParseExtensionFields(std::span<const std::uint8_t> bytes, std::size_t start);

// The body of an NTS authenticator field: the nonce and the ciphertext
// without their padding.
struct AuthenticatorView {
  std::span<const std::uint8_t> nonce;
  std::span<const std::uint8_t> ciphertext;
};

struct ParsedAuthenticator {
  FieldDefect defect = FieldDefect::kNone;
  AuthenticatorView view;
};

ParsedAuthenticator ParseAuthenticator(std::span<const std::uint8_t> body);

// Appends one field: the body padded with zeros to a multiple of 4 bytes and
// to the 16-byte minimum. Returns false, appending nothing, when the field
// would not fit its 16-bit length.
bool AppendExtensionField(std::vector<std::uint8_t>& packet, std::uint16_t type,
                          std::span<const std::uint8_t> body);

// The body of an authenticator field for nonce and ciphertext, each padded to
// a multiple of 4 bytes, with additional padding when the nonce is shorter
// than 16 bytes. Empty when a length does not fit 16 bits.
std::vector<std::uint8_t> AuthenticatorBody(std::span<const std::uint8_t> nonce,
                                            std::span<const std::uint8_t> ciphertext);

// Bytes up to the next multiple of 4.
constexpr std::size_t PaddedToFour(std::size_t size) { return (size + 3) / 4 * 4; }

}  // namespace tokeiro
