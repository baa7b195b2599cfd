// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/aes_siv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "nts/hex_bytes.h"

namespace tokeiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

SivKey KeyFrom(const Bytes& bytes) {
  SivKey key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

std::span<const std::uint8_t, kSivBlockSize> MacKey(const SivKey& key) {
  return std::span(key).first<kSivBlockSize>();
}

// RFC 5297 A.1: one associated data component, no nonce.
struct DeterministicVector {
  SivKey key = KeyFrom(HexBytes("fffefdfc fbfaf9f8 f7f6f5f4 f3f2f1f0 f0f1f2f3 f4f5f6f7 f8f9fafb fcfdfeff"));
  Bytes associatedData = HexBytes("10111213 14151617 18191a1b 1c1d1e1f 20212223 24252627");
  Bytes plaintext = HexBytes("11223344 55667788 99aabbcc ddee");
  Bytes sealed = HexBytes("85632d07 c6e8f37f 950acd32 0a2ecc93 40c02b96 90c4dc04 daef7f6a fe5c");
};

// RFC 5297 A.2: two associated data components and a nonce.
struct NonceBasedVector {
  SivKey key = KeyFrom(HexBytes("7f7e7d7c 7b7a7978 77767574 73727170 40414243 44454647 48494a4b 4c4d4e4f"));
  Bytes ad1 =
      HexBytes("00112233 44556677 8899aabb ccddeeff deaddada deaddada ffeeddcc bbaa9988 77665544 33221100");
  Bytes ad2 = HexBytes("10203040 50607080 90a0");
  Bytes nonce = HexBytes("09f91102 9d74e35b d84156c5 635688c0");
  Bytes plaintext = HexBytes(
      "74686973 20697320 736f6d65 20706c61 696e7465 78742074 6f20656e 63727970 74207573 696e6720 5349562d "
      "414553");
  Bytes sealed = HexBytes(
      "7bdb6e3b 432667eb 06f4d14b ff2fbd0f cb900f2f ddbe4043 26601965 c889bf17 dba77ceb 094fa663 b7a3f748 "
      "ba8af829 ea64ad54 4a272e9c 485b62a3 fd5c0d");
};

TEST(AesSiv, SealsAndOpensTheRfc5297Vectors) {
  const DeterministicVector a1;
  const std::span<const std::uint8_t> a1Components[] = {a1.associatedData};
  EXPECT_EQ(SivSeal(a1.key, a1Components, a1.plaintext), a1.sealed);
  EXPECT_EQ(SivOpen(a1.key, a1Components, a1.sealed), a1.plaintext);

  const NonceBasedVector a2;
  const std::span<const std::uint8_t> a2Components[] = {a2.ad1, a2.ad2, a2.nonce};
  EXPECT_EQ(SivSeal(a2.key, a2Components, a2.plaintext), a2.sealed);
  EXPECT_EQ(SivOpen(a2.key, a2Components, a2.sealed), a2.plaintext);
}

TEST(S2v, GivesTheSyntheticIvOfTheRfc5297Vectors) {
  const DeterministicVector a1;
  const std::span<const std::uint8_t> a1Components[] = {a1.associatedData};
  const std::optional<SivBlock> a1Siv = S2v(MacKey(a1.key), a1Components, a1.plaintext);
  ASSERT_TRUE(a1Siv.has_value());
  EXPECT_EQ(Bytes(a1Siv->begin(), a1Siv->end()), Bytes(a1.sealed.begin(), a1.sealed.begin() + 16));

  const NonceBasedVector a2;
  const std::span<const std::uint8_t> a2Components[] = {a2.ad1, a2.ad2, a2.nonce};
  const std::optional<SivBlock> a2Siv = S2v(MacKey(a2.key), a2Components, a2.plaintext);
  ASSERT_TRUE(a2Siv.has_value());
  EXPECT_EQ(Bytes(a2Siv->begin(), a2Siv->end()), Bytes(a2.sealed.begin(), a2.sealed.begin() + 16));
}

// The padded path (under 16 bytes) and the xor-end path (16 and more) of the
// last input, against OpenSSL's own SIV, with as many components as NTS uses.
TEST(S2v, AgreesWithOpenSslSivForEveryShapeOfThePlaintext) {
  const NonceBasedVector v;
  const Bytes packet(228, 0x5A);
  const std::span<const std::uint8_t> components[] = {packet, v.nonce};
  for (const std::size_t length : {1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 104u, 120u}) {
    SCOPED_TRACE(length);
    Bytes plaintext(length);
    for (std::size_t i = 0; i < length; ++i) plaintext[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::optional<Bytes> sealed = SivSeal(v.key, components, plaintext);
    const std::optional<SivBlock> siv = S2v(MacKey(v.key), components, plaintext);
    ASSERT_TRUE(sealed.has_value());
    ASSERT_TRUE(siv.has_value());
    EXPECT_EQ(Bytes(siv->begin(), siv->end()), Bytes(sealed->begin(), sealed->begin() + 16));
  }
}

class AesSivTamper : public ::testing::TestWithParam<std::size_t> {
 protected:
  NonceBasedVector v;
  Bytes packet = Bytes(84, 0x23);
};

// Every bit of the sealed bytes and of the associated data counts, also for
// the empty plaintext that only S2V seals.
TEST_P(AesSivTamper, OpensOnlyWhatWasSealedUnchanged) {
  const Bytes plaintext(GetParam(), 0xC3);
  const std::span<const std::uint8_t> components[] = {packet, v.nonce};
  const std::optional<Bytes> sealed = SivSeal(v.key, components, plaintext);
  ASSERT_TRUE(sealed.has_value());
  ASSERT_EQ(sealed->size(), 16 + plaintext.size());
  EXPECT_EQ(SivOpen(v.key, components, *sealed), plaintext);

  for (std::size_t bit = 0; bit < sealed->size() * 8; ++bit) {
    Bytes flipped = *sealed;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    EXPECT_EQ(SivOpen(v.key, components, flipped), std::nullopt) << "sealed bit " << bit;
  }
  for (std::size_t bit = 0; bit < packet.size() * 8; bit += 5) {
    Bytes other = packet;
    other[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const std::span<const std::uint8_t> changed[] = {other, v.nonce};
    EXPECT_EQ(SivOpen(v.key, changed, *sealed), std::nullopt) << "associated data bit " << bit;
  }
  SivKey otherMacKey = v.key;
  otherMacKey[0] ^= 1;
  EXPECT_EQ(SivOpen(otherMacKey, components, *sealed), std::nullopt);
  // The counter-mode half of the key has nothing to decrypt in an empty plaintext.
  if (!plaintext.empty()) {
    SivKey otherCipherKey = v.key;
    otherCipherKey[31] ^= 1;
    EXPECT_EQ(SivOpen(otherCipherKey, components, *sealed), std::nullopt);
  }
  const std::span<const std::uint8_t> swapped[] = {v.nonce, packet};
  EXPECT_EQ(SivOpen(v.key, swapped, *sealed), std::nullopt);
  EXPECT_EQ(SivOpen(v.key, components, std::span(*sealed).first(15)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(PlaintextLengths, AesSivTamper, ::testing::Values(0u, 1u, 16u, 104u));

}  // namespace
}  // namespace tokeiro
