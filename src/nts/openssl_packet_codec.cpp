// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/openssl_packet_codec.h"

#include <algorithm>

#include "nts/nts_reply.h"
#include "nts/nts_request.h"
#include "nts/random_bytes.h"

namespace tokeiro::nts {

static_assert(kNtsKeySize == kSivKeySize);
static_assert(std::tuple_size_v<NtsUniqueIdentifier> == kUniqueIdentifierSize);

std::optional<SealedNtsRequest> OpenSslPacketCodec::Seal(std::span<const std::uint8_t, 48> header,
                                                         std::span<const std::uint8_t> cookie,
                                                         std::size_t placeholders,
                                                         const NtsKeyBytes& clientToServer) {
  NtsRequestParts parts{};
  std::copy(header.begin(), header.end(), parts.header.begin());
  if (!DrawRandomBytes(parts.uniqueIdentifier) || !DrawRandomBytes(parts.nonce)) return std::nullopt;
  parts.cookie = cookie;
  parts.placeholders = placeholders;
  parts.clientToServerKey = clientToServer;
  std::optional<std::vector<std::uint8_t>> bytes = SealRequest(parts);
  if (!bytes) return std::nullopt;
  SealedNtsRequest sealed{std::move(*bytes), {}};
  std::copy(parts.uniqueIdentifier.begin(), parts.uniqueIdentifier.end(), sealed.uniqueIdentifier.begin());
  return sealed;
}

CheckedNtsReply OpenSslPacketCodec::Open(std::span<const std::uint8_t> reply,
                                         const NtsUniqueIdentifier& requestIdentifier,
                                         const NtsKeyBytes& serverToClient) {
  OpenedReply opened = OpenReply(reply, requestIdentifier, serverToClient);
  switch (opened.result) {
    case NtsReplyResult::kAuthenticated:
      return {NtsReplyCheck::kAuthenticated, std::move(opened.cookies)};
    case NtsReplyResult::kNak:
      return {NtsReplyCheck::kNak, {}};
    default:
      return {NtsReplyCheck::kNotAuthenticated, {}};
  }
}

}  // namespace tokeiro::nts
