// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/extension_field.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "nts/hex_bytes.h"

namespace tokeiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Header() { return Bytes(48, 0x24); }

TEST(AppendExtensionField, PadsTheBodyToFourBytesAndTheFieldToSixteen) {
  struct Case {
    std::size_t bodySize;
    std::size_t fieldSize;
  };
  const Case cases[] = {{0, 16},  {1, 16},    {12, 16},   {13, 20},
                        {32, 36}, {100, 104}, {101, 108}, {0xFFF8, 0xFFFC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodySize);
    Bytes body(c.bodySize);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i | 1);
    Bytes packet = Header();
    ASSERT_TRUE(AppendExtensionField(packet, 0x0204, body));
    ASSERT_EQ(packet.size(), 48 + c.fieldSize);
    EXPECT_EQ(Bytes(packet.begin() + 48, packet.begin() + 52),
              (Bytes{0x02, 0x04, static_cast<std::uint8_t>(c.fieldSize >> 8),
                     static_cast<std::uint8_t>(c.fieldSize & 0xFF)}));
    EXPECT_EQ(Bytes(packet.begin() + 52, packet.begin() + 52 + c.bodySize), body);
    for (std::size_t i = 52 + c.bodySize; i < packet.size(); ++i)
      EXPECT_EQ(packet[i], 0) << "padding byte " << i;
  }
}

TEST(AppendExtensionField, RefusesABodyBeyondTheSixteenBitLength) {
  Bytes packet = Header();
  EXPECT_FALSE(AppendExtensionField(packet, 0x0204, Bytes(0xFFF9)));
  EXPECT_EQ(packet, Header());
}

TEST(AuthenticatorBody, PadsNonceAndCiphertextAndMakesRoomForASixteenByteNonce) {
  struct Case {
    std::size_t nonceSize;
    std::size_t ciphertextSize;
    std::string expected;  // hex
  };
  const Case cases[] = {
      // The request's shape: 16-byte nonce, the 16-byte SIV alone.
      {16, 16, "0010 0010 01010101 01010101 01010101 01010101 02020202 02020202 02020202 02020202"},
      // Unaligned lengths: each padded on its own.
      {17, 17,
       "0011 0011 01010101 01010101 01010101 01010101 01000000 02020202 02020202 02020202 02020202 "
       "02000000"},
      // A 12-byte nonce: 4 bytes of additional padding after the ciphertext.
      {12, 16, "000c 0010 01010101 01010101 01010101 02020202 02020202 02020202 02020202 00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nonceSize);
    const Bytes body = AuthenticatorBody(Bytes(c.nonceSize, 1), Bytes(c.ciphertextSize, 2));
    EXPECT_EQ(body, HexBytes(c.expected));
    const ParsedAuthenticator parsed = ParseAuthenticator(body);
    ASSERT_EQ(parsed.defect, FieldDefect::kNone);
    EXPECT_EQ(Bytes(parsed.view.nonce.begin(), parsed.view.nonce.end()), Bytes(c.nonceSize, 1));
    EXPECT_EQ(Bytes(parsed.view.ciphertext.begin(), parsed.view.ciphertext.end()),
              Bytes(c.ciphertextSize, 2));
  }
}

TEST(ParseExtensionFields, FindsEveryFieldWithItsOffsetAndPaddedBody) {
  Bytes packet = Header();
  ASSERT_TRUE(AppendExtensionField(packet, 0x0104, Bytes(32, 0xAA)));
  ASSERT_TRUE(AppendExtensionField(packet, 0x0204, Bytes(13, 0xBB)));
  ASSERT_TRUE(AppendExtensionField(packet, 0x7777, Bytes(3, 0xCC)));  // unknown: passed over unread
  ASSERT_TRUE(AppendExtensionField(packet, 0x0404, AuthenticatorBody(Bytes(16, 1), Bytes(16, 2))));
  const ParsedFields parsed = ParseExtensionFields(packet, 48);
  ASSERT_EQ(parsed.defect, FieldDefect::kNone) << FieldDefectName(parsed.defect);
  ASSERT_EQ(parsed.fields.size(), 4u);
  const std::uint16_t types[] = {0x0104, 0x0204, 0x7777, 0x0404};
  const std::size_t offsets[] = {48, 84, 104, 120};
  const std::size_t bodySizes[] = {32, 16, 12, 36};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed.fields[i].type, types[i]);
    EXPECT_EQ(parsed.fields[i].offset, offsets[i]);
    EXPECT_EQ(parsed.fields[i].body.size(), bodySizes[i]);
    EXPECT_EQ(parsed.fields[i].body.data(), packet.data() + offsets[i] + 4);
  }
  EXPECT_EQ(parsed.fields[1].body[13], 0);  // padding stays part of the body

  const ParsedFields none = ParseExtensionFields(Header(), 48);
  EXPECT_EQ(none.defect, FieldDefect::kNone);
  EXPECT_TRUE(none.fields.empty());
}

struct MalformedCase {
  const char* name;
  std::string fieldsHex;  // after a 48-byte header
  FieldDefect defect;
  std::size_t defectOffset;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedFields : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFields, AreRefusedWithTheirOwnReason) {
  const Bytes packet = Concat({Header(), HexBytes(GetParam().fieldsHex)});
  const ParsedFields parsed = ParseExtensionFields(packet, 48);
  EXPECT_EQ(parsed.defect, GetParam().defect) << FieldDefectName(parsed.defect);
  EXPECT_EQ(parsed.defectOffset, GetParam().defectOffset);
}

// A cookie field of 16 bytes, valid, to put in front of the faulty one.
#define COOKIE16 "0204 0010 11111111 22222222 33333333 "

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedFields,
    ::testing::Values(
        MalformedCase{"TwoBytesAfterTheHeader", "0204", FieldDefect::kFieldHeaderTruncated, 48},
        MalformedCase{"ThreeBytesAfterAField", COOKIE16 "020400", FieldDefect::kFieldHeaderTruncated, 64},
        MalformedCase{"LengthZero", "0204 0000 00000000 00000000 00000000", FieldDefect::kLengthBelowMinimum,
                      48},
        MalformedCase{"LengthTwelve", "0204 000c 00000000 00000000 00000000",
                      FieldDefect::kLengthBelowMinimum, 48},
        MalformedCase{"LengthEighteen", "0204 0012 00000000 00000000 00000000 0000",
                      FieldDefect::kLengthNotMultipleOfFour, 48},
        MalformedCase{"LengthBeyondTheEnd", COOKIE16 "0204 0014 00000000 00000000 00000000",
                      FieldDefect::kLengthBeyondPacket, 64},
        MalformedCase{"LengthOfAllSixteenBits", "0204 fffc 00000000 00000000 00000000",
                      FieldDefect::kLengthBeyondPacket, 48},
        MalformedCase{"UniqueIdentifierOf28Bytes",
                      "0104 0020 00000000 00000000 00000000 00000000 00000000 00000000 00000000",
                      FieldDefect::kUniqueIdentifierTooShort, 48},
        MalformedCase{"AuthenticatorWithoutNonce", "0404 0018 0000 0010 00000000 00000000 00000000 00000000",
                      FieldDefect::kNonceEmpty, 48},
        MalformedCase{"AuthenticatorCiphertextBeyondTheField",
                      COOKIE16 "0404 0028 0010 0014 " + std::string(64, '0'),
                      FieldDefect::kNonceAndCiphertextBeyondField, 64},
        MalformedCase{"AuthenticatorLengthsOfAllSixteenBits", "0404 0028 ffff ffff " + std::string(64, '0'),
                      FieldDefect::kNonceAndCiphertextBeyondField, 48},
        // A 4-byte nonce with no additional padding after the ciphertext.
        MalformedCase{"AuthenticatorNonceRoomOfFourBytes", "0404 001c 0004 0010 " + std::string(40, '0'),
                      FieldDefect::kNonceRoomTooSmall, 48},
        MalformedCase{"AuthenticatorCiphertextShorterThanTheSiv",
                      "0404 0020 0010 0008 " + std::string(48, '0'), FieldDefect::kCiphertextShorterThanTag,
                      48}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(ParseExtensionFields, RefusesAPacketShorterThanItsHeader) {
  EXPECT_EQ(ParseExtensionFields(Bytes(47, 0), 48).defect, FieldDefect::kPacketShorterThanHeader);
}

TEST(ParseAuthenticator, RefusesABodyWithoutRoomForItsLengths) {
  EXPECT_EQ(ParseAuthenticator(Bytes(3, 0)).defect, FieldDefect::kAuthenticatorTooShort);
}

TEST(FieldDefectName, NamesEveryDefectDifferently) {
  std::vector<std::string_view> names;
  for (int d = 0; d <= static_cast<int>(FieldDefect::kDuplicateUniqueIdentifier); ++d) {
    const std::string_view name = FieldDefectName(static_cast<FieldDefect>(d));
    EXPECT_NE(name, "unknown") << d;
    for (const std::string_view other : names) EXPECT_NE(name, other) << d;
    names.push_back(name);
  }
}

}  // namespace
}  // namespace tokeiro
