// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts_reply_harness.h"

#include <algorithm>

#include "nts/extension_field.h"
#include "nts/nts_reply.h"
#include "nts/nts_server_side.h"

namespace tokeiro::fuzzing {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename Array>
Array Counting(std::uint8_t first) {
  Array array{};
  for (std::size_t i = 0; i < array.size(); ++i) array[i] = static_cast<std::uint8_t>(first + i);
  return array;
}

bool SameOpening(const OpenedReply& a, const OpenedReply& b) {
  return a.result == b.result && a.defect == b.defect &&
         a.defectInDecryptedFields == b.defectInDecryptedFields && a.cookies == b.cookies;
}

std::optional<std::string> CheckOpening(const OpenedReply& opened, std::span<const std::uint8_t> datagram) {
  if ((opened.result == NtsReplyResult::kMalformed) != (opened.defect != FieldDefect::kNone)) {
    return "a defect without a malformed result, or a malformed result without one";
  }
  if (opened.result != NtsReplyResult::kAuthenticated && !opened.cookies.empty()) {
    return "cookies from a reply that was not authenticated";
  }
  if (opened.result == NtsReplyResult::kNak &&
      (datagram.size() < 84 || datagram[1] != 0 ||
       !std::equal(datagram.begin() + 12, datagram.begin() + 16, "NTSN"))) {
    return "a NAK without stratum 0, kiss code NTSN and a unique identifier";
  }
  std::size_t cookieBytes = 0;
  for (const Bytes& cookie : opened.cookies) {
    if (cookie.size() < 12 || cookie.size() % 4 != 0) return "a cookie that is no padded field body";
    cookieBytes += cookie.size() + 4;
  }
  if (cookieBytes > datagram.size()) return "more cookie bytes than the reply has";
  return std::nullopt;
}

Bytes CookieBodies(std::span<const std::uint8_t> fields) {
  Bytes bodies;
  for (const ExtensionFieldView& field : ParseExtensionFields(fields, 0).fields) {
    if (field.type == ExtensionFieldType::kNtsCookie)
      bodies.insert(bodies.end(), field.body.begin(), field.body.end());
  }
  return bodies;
}

Bytes SealedReply(std::span<const std::uint8_t> encryptedFields, const UniqueIdentifier& uid) {
  const NtpHeaderBytes header = nts_server::ServerHeader();
  Bytes prefix(header.begin(), header.end());
  const Bytes identifier = nts_server::Field(ExtensionFieldType::kUniqueIdentifier, uid);
  prefix.insert(prefix.end(), identifier.begin(), identifier.end());
  return nts_server::Seal(prefix, NtsFuzzServerToClientKey(), Counting<NtsNonce>(0xA0), encryptedFields);
}

}  // namespace

UniqueIdentifier NtsFuzzUniqueIdentifier() { return Counting<UniqueIdentifier>(0xC0); }
SivKey NtsFuzzServerToClientKey() { return Counting<SivKey>(0x80); }

std::vector<std::pair<std::string, Bytes>> NtsReplySeeds() {
  const UniqueIdentifier uid = NtsFuzzUniqueIdentifier();
  UniqueIdentifier other = uid;
  other[0] ^= 0xFF;
  const Bytes chronyd = nts_server::Reply(uid, NtsFuzzServerToClientKey(), 1);
  return {
      {"chronyd_one_cookie", chronyd},
      {"chronyd_eight_cookies", nts_server::Reply(uid, NtsFuzzServerToClientKey(), 8)},
      {"ntpsec_eight_cookies_of_104", SealedReply(nts_server::CookieFields(8, 104, 0x21), uid)},
      {"nak", nts_server::Nak(uid)},
      {"authenticator_stripped", Bytes(chronyd.begin(), chronyd.begin() + 84)},
      {"another_request", nts_server::Reply(other, NtsFuzzServerToClientKey(), 1)},
  };
}

std::optional<std::string> NtsReplyViolation(std::span<const std::uint8_t> datagram) {
  const UniqueIdentifier uid = NtsFuzzUniqueIdentifier();
  const SivKey key = NtsFuzzServerToClientKey();

  const OpenedReply opened = OpenReply(datagram, uid, key);
  if (!SameOpening(opened, OpenReply(datagram, uid, key))) return "the same reply opened two ways";
  if (std::optional<std::string> violation = CheckOpening(opened, datagram)) return violation;

  // Whatever the server seals opens, as cookies or as malformed sealed fields.
  const auto encrypted = datagram.subspan(std::min<std::size_t>(datagram.size(), 48));
  const Bytes sealed = SealedReply(encrypted, uid);
  const OpenedReply ours = OpenReply(sealed, uid, key);
  if (ours.result == NtsReplyResult::kMalformed) {
    if (!ours.defectInDecryptedFields)
      return "a reply the server side sealed is malformed outside its sealed fields";
    if (ParseExtensionFields(encrypted, 0).defect != ours.defect)
      return "sealed fields malformed another way";
  } else if (ours.result != NtsReplyResult::kAuthenticated) {
    return "a reply the server side sealed was not authenticated";
  } else {
    Bytes cookies;
    for (const Bytes& cookie : ours.cookies) cookies.insert(cookies.end(), cookie.begin(), cookie.end());
    if (cookies != CookieBodies(encrypted)) return "the cookies are not the sealed cookie fields";
  }
  if (std::optional<std::string> violation = CheckOpening(ours, sealed)) return violation;

  Bytes flipped = sealed;
  std::size_t bit = datagram.size() * 131;
  for (const std::uint8_t byte : datagram) bit = bit * 31 + byte;
  bit %= flipped.size() * 8;
  flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
  const OpenedReply tampered = OpenReply(flipped, uid, key);
  if (tampered.result == NtsReplyResult::kAuthenticated)
    return "a sealed reply with a bit flipped was authenticated";
  return CheckOpening(tampered, flipped);
}

}  // namespace tokeiro::fuzzing
