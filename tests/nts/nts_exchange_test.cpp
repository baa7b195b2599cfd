// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "nts/aes_siv.h"
#include "nts/extension_field.h"
#include "nts/nts_reply.h"
#include "nts/nts_request.h"
#include "nts/nts_server_side.h"
#include "nts/random_bytes.h"
#include "sync/ntp_packet.h"

namespace tokeiro {
namespace {

using Bytes = std::vector<std::uint8_t>;
using nts_server::Field;

static_assert(kNtpHeaderSize == kNtpPacketSize);

template <typename Array>
Array Filled(std::uint8_t first) {
  Array array{};
  for (std::size_t i = 0; i < array.size(); ++i) array[i] = static_cast<std::uint8_t>(first + i);
  return array;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class NtsExchange : public ::testing::Test {
 protected:
  SivKey c2s = Filled<SivKey>(0x10);
  SivKey s2c = Filled<SivKey>(0x80);
  UniqueIdentifier uid = Filled<UniqueIdentifier>(0xC0);
  NtsNonce nonce = Filled<NtsNonce>(0x30);
  Bytes cookie = Bytes(100, 0x5C);

  NtsRequestParts Parts(std::size_t placeholders = 0) const {
    const NtpTimestamp transmit{0xED, 0x1F, 0x2A, 0x3B, 0x80, 0, 0, 0};
    NtsRequestParts parts{};
    const NtpPacketBytes header = BuildRequest(0, transmit);
    std::copy(header.begin(), header.end(), parts.header.begin());
    parts.uniqueIdentifier = uid;
    parts.cookie = cookie;
    parts.placeholders = placeholders;
    parts.clientToServerKey = c2s;
    parts.nonce = nonce;
    return parts;
  }

  Bytes ServerPrefix(const Bytes& fields) const {
    const NtpHeaderBytes header = nts_server::ServerHeader();
    return Concat({Bytes(header.begin(), header.end()), fields});
  }
  Bytes UidField(const UniqueIdentifier& id) const {
    return Field(ExtensionFieldType::kUniqueIdentifier, id);
  }
  Bytes SealedReply(const Bytes& plainFields, const Bytes& encryptedFields) const {
    return nts_server::Seal(ServerPrefix(plainFields), s2c, Filled<NtsNonce>(0xA0), encryptedFields);
  }
};

// The server's view of a request: does the authenticator verify with the
// client-to-server key over everything before it?
bool ServerAccepts(const Bytes& request, const SivKey& key) {
  const ParsedFields parsed = ParseExtensionFields(request, kNtpHeaderSize);
  if (parsed.defect != FieldDefect::kNone || parsed.fields.empty()) return false;
  const ExtensionFieldView& last = parsed.fields.back();
  if (last.type != ExtensionFieldType::kNtsAuthenticator) return false;
  const AuthenticatorView view = ParseAuthenticator(last.body).view;
  const std::span<const std::uint8_t> associatedData[] = {std::span(request).first(last.offset), view.nonce};
  const std::optional<Bytes> plaintext = SivOpen(key, associatedData, view.ciphertext);
  return plaintext.has_value() && plaintext->empty();
}

TEST_F(NtsExchange, RequestHasChronydsShapeAndTheServerAcceptsIt) {
  const std::optional<Bytes> request = SealRequest(Parts());
  ASSERT_TRUE(request.has_value());
  ASSERT_EQ(request->size(), 228u);
  const NtsRequestParts parts = Parts();
  EXPECT_EQ(Bytes(request->begin(), request->begin() + 48), Bytes(parts.header.begin(), parts.header.end()));
  EXPECT_EQ(Bytes(request->begin() + 48, request->begin() + 84), UidField(uid));
  EXPECT_EQ(Bytes(request->begin() + 84, request->begin() + 188),
            Field(ExtensionFieldType::kNtsCookie, cookie));
  // Authenticator: 40 bytes, nonce 16, ciphertext 16 (the SIV of the empty plaintext).
  EXPECT_EQ(Bytes(request->begin() + 188, request->begin() + 196), (Bytes{0x04, 0x04, 0, 40, 0, 16, 0, 16}));
  EXPECT_EQ(Bytes(request->begin() + 196, request->begin() + 212), Bytes(nonce.begin(), nonce.end()));

  EXPECT_TRUE(ServerAccepts(*request, c2s));
  EXPECT_FALSE(ServerAccepts(*request, s2c));
  for (std::size_t i = 0; i < request->size(); ++i) {
    Bytes changed = *request;
    changed[i] ^= 0x40;
    EXPECT_FALSE(ServerAccepts(changed, c2s)) << "byte " << i;
  }
}

TEST_F(NtsExchange, RequestCarriesPlaceholdersAsLongAsTheCookie) {
  struct Case {
    std::size_t cookieSize;
    std::size_t placeholders;
    std::size_t placeholderBody;  // padded
  };
  const Case cases[] = {{100, 1, 100}, {100, 7, 100}, {13, 3, 16}, {1, 2, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cookieSize) + " byte cookie, " + std::to_string(c.placeholders) +
                 " placeholders");
    cookie = Bytes(c.cookieSize, 0x77);
    const std::optional<Bytes> request = SealRequest(Parts(c.placeholders));
    ASSERT_TRUE(request.has_value());
    const ParsedFields parsed = ParseExtensionFields(*request, kNtpHeaderSize);
    ASSERT_EQ(parsed.defect, FieldDefect::kNone);
    ASSERT_EQ(parsed.fields.size(), 3 + c.placeholders);
    for (std::size_t i = 0; i < c.placeholders; ++i) {
      const ExtensionFieldView& placeholder = parsed.fields[2 + i];
      EXPECT_EQ(placeholder.type, ExtensionFieldType::kNtsCookiePlaceholder);
      EXPECT_EQ(Bytes(placeholder.body.begin(), placeholder.body.end()), Bytes(c.placeholderBody, 0));
    }
    EXPECT_TRUE(ServerAccepts(*request, c2s));
  }
}

TEST_F(NtsExchange, RequestIsNotSealedWithoutACookieOrWithTooManyPlaceholders) {
  EXPECT_TRUE(SealRequest(Parts(kMaxCookiePlaceholders)).has_value());
  EXPECT_FALSE(SealRequest(Parts(kMaxCookiePlaceholders + 1)).has_value());
  cookie.clear();
  EXPECT_FALSE(SealRequest(Parts()).has_value());
  cookie = Bytes(0xFFF9, 1);
  EXPECT_FALSE(SealRequest(Parts()).has_value());
}

TEST_F(NtsExchange, ReplyOfChronydsShapeGivesItsCookie) {
  const Bytes reply = nts_server::Reply(uid, s2c, 1);
  ASSERT_EQ(reply.size(), 228u);
  const OpenedReply opened = OpenReply(reply, uid, s2c);
  EXPECT_EQ(opened.result, NtsReplyResult::kAuthenticated);
  const Bytes expected = nts_server::CookieFields(1, 100, 0x11);
  ASSERT_EQ(opened.cookies.size(), 1u);
  EXPECT_EQ(opened.cookies[0], Bytes(expected.begin() + 4, expected.end()));
}

TEST_F(NtsExchange, ReplyGivesEveryEncryptedCookieInOrderAndNothingUnauthenticated) {
  const Bytes cookies = nts_server::CookieFields(8, 100, 0x11);
  const Bytes encrypted = Concat({Field(0x7777, Bytes(20, 9)), cookies, Field(0x0104, Bytes(32, 3))});
  // Fields after the authenticator are not authenticated: a cookie there is
  // never taken, nor do another identifier or authenticator count.
  UniqueIdentifier other = uid;
  other[0] ^= 1;
  const Bytes reply =
      Concat({SealedReply(UidField(uid), encrypted), Field(ExtensionFieldType::kNtsCookie, Bytes(100, 0xEE)),
              UidField(other),
              Field(ExtensionFieldType::kNtsAuthenticator, AuthenticatorBody(Bytes(16, 1), Bytes(16, 2)))});
  const OpenedReply opened = OpenReply(reply, uid, s2c);
  ASSERT_EQ(opened.result, NtsReplyResult::kAuthenticated);
  ASSERT_EQ(opened.cookies.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(opened.cookies[i], Bytes(cookies.begin() + i * 104 + 4, cookies.begin() + (i + 1) * 104)) << i;
  }
}

TEST_F(NtsExchange, ReplyWithAnyBitFlippedIsRefused) {
  // chronyd's shape, and one with a field of another kind before the authenticator.
  const Bytes replies[] = {nts_server::Reply(uid, s2c, 1),
                           SealedReply(Concat({Field(0x7777, Bytes(12, 5)), UidField(uid)}),
                                       nts_server::CookieFields(2, 100, 0x11))};
  for (const Bytes& reply : replies) {
    ASSERT_EQ(OpenReply(reply, uid, s2c).result, NtsReplyResult::kAuthenticated);
    for (std::size_t bit = 0; bit < reply.size() * 8; ++bit) {
      Bytes flipped = reply;
      flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
      const OpenedReply opened = OpenReply(flipped, uid, s2c);
      EXPECT_NE(opened.result, NtsReplyResult::kAuthenticated) << reply.size() << " bytes, bit " << bit;
      EXPECT_TRUE(opened.cookies.empty()) << reply.size() << " bytes, bit " << bit;
    }
  }
}

TEST_F(NtsExchange, RepliesThatDoNotAnswerOurRequestAreRefusedEachForItsReason) {
  UniqueIdentifier other = uid;
  other[31] ^= 1;
  const Bytes oneCookie = nts_server::CookieFields(1, 100, 0x11);
  const Bytes reply = nts_server::Reply(uid, s2c, 1);
  const Bytes nak = nts_server::Nak(uid);
  struct Case {
    const char* name;
    Bytes reply;
    NtsReplyResult result;
  };
  const Case cases[] = {
      {"another request's identifier", nts_server::Reply(other, s2c, 1),
       NtsReplyResult::kUniqueIdentifierMismatch},
      {"no identifier", SealedReply({}, oneCookie), NtsReplyResult::kUniqueIdentifierMismatch},
      {"identifier only after the authenticator", Concat({SealedReply({}, oneCookie), UidField(uid)}),
       NtsReplyResult::kUniqueIdentifierMismatch},
      {"sealed with the client-to-server key", nts_server::Reply(uid, c2s, 1),
       NtsReplyResult::kAuthenticatorWrong},
      {"authenticator stripped", Bytes(reply.begin(), reply.begin() + 84), NtsReplyResult::kNoAuthenticator},
      {"plain header", ServerPrefix({}), NtsReplyResult::kNoAuthenticator},
      {"NAK", nts_server::Nak(uid), NtsReplyResult::kNak},
      {"NAK to another request", nts_server::Nak(other), NtsReplyResult::kUniqueIdentifierMismatch},
      {"NAK without identifier", Bytes(nak.begin(), nak.begin() + 48),
       NtsReplyResult::kUniqueIdentifierMismatch},
  };
  for (const Case& c : cases) {
    const OpenedReply opened = OpenReply(c.reply, uid, s2c);
    EXPECT_EQ(opened.result, c.result) << c.name;
    EXPECT_TRUE(opened.cookies.empty()) << c.name;
  }

  Bytes nakWithStratum = nak;
  nakWithStratum[1] = 2;
  EXPECT_EQ(OpenReply(nakWithStratum, uid, s2c).result, NtsReplyResult::kNoAuthenticator);
  Bytes nakOtherKiss = nak;
  nakOtherKiss[15] = 'X';
  EXPECT_EQ(OpenReply(nakOtherKiss, uid, s2c).result, NtsReplyResult::kNoAuthenticator);
  EXPECT_EQ(nak.size(), 84u);
}

TEST_F(NtsExchange, MalformedRepliesNameTheirDefectAndWhereItIs) {
  const Bytes oneCookie = nts_server::CookieFields(1, 100, 0x11);
  const Bytes reply = nts_server::Reply(uid, s2c, 1);
  struct Case {
    const char* name;
    Bytes reply;
    FieldDefect defect;
    bool inDecryptedFields;
  };
  const Case cases[] = {
      {"shorter than the header", Bytes(reply.begin(), reply.begin() + 47),
       FieldDefect::kPacketShorterThanHeader, false},
      {"cut inside the authenticator", Bytes(reply.begin(), reply.end() - 4),
       FieldDefect::kLengthBeyondPacket, false},
      {"two identifiers", SealedReply(Concat({UidField(uid), UidField(uid)}), oneCookie),
       FieldDefect::kDuplicateUniqueIdentifier, false},
      {"sealed fields cut short", SealedReply(UidField(uid), Bytes(oneCookie.begin(), oneCookie.end() - 4)),
       FieldDefect::kLengthBeyondPacket, true},
      {"sealed field of length 0", SealedReply(UidField(uid), Bytes(16, 0)), FieldDefect::kLengthBelowMinimum,
       true},
  };
  for (const Case& c : cases) {
    const OpenedReply opened = OpenReply(c.reply, uid, s2c);
    EXPECT_EQ(opened.result, NtsReplyResult::kMalformed) << c.name;
    EXPECT_EQ(opened.defect, c.defect) << c.name << ": " << FieldDefectName(opened.defect);
    EXPECT_EQ(opened.defectInDecryptedFields, c.inDecryptedFields) << c.name;
    EXPECT_TRUE(opened.cookies.empty()) << c.name;
  }
}

TEST_F(NtsExchange, RequestSealedWithFreshRandomBytesRoundTrips) {
  NtsRequestParts parts = Parts(2);
  ASSERT_TRUE(DrawRandomBytes(parts.uniqueIdentifier));
  ASSERT_TRUE(DrawRandomBytes(parts.nonce));
  NtsNonce second{};
  ASSERT_TRUE(DrawRandomBytes(second));
  EXPECT_NE(parts.nonce, second);
  const std::optional<Bytes> request = SealRequest(parts);
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(ServerAccepts(*request, c2s));
  EXPECT_EQ(OpenReply(nts_server::Reply(parts.uniqueIdentifier, s2c, 3), parts.uniqueIdentifier, s2c)
                .cookies.size(),
            3u);
}

}  // namespace
}  // namespace tokeiro
