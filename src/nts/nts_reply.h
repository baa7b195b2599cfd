// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "nts/aes_siv.h"
#include "nts/extension_field.h"
#include "nts/nts_request.h"

namespace tokeiro {

enum class NtsReplyResult : std::uint8_t {
  kAuthenticated,  // verified, and it answers our request
  kNak,            // the server no longer takes our cookie
  kNoAuthenticator,
  kAuthenticatorWrong,        // not sealed with the server-to-client key
  kUniqueIdentifierMismatch,  // no unique identifier, or another request's
  kMalformed,
};

struct OpenedReply {
  NtsReplyResult result = NtsReplyResult::kMalformed;
  FieldDefect defect = FieldDefect::kNone;         // kMalformed: why
  bool defectInDecryptedFields = false;            // kMalformed: in the fields the server sealed
  std::vector<std::vector<std::uint8_t>> cookies;  // kAuthenticated: the new cookies, padding included
};

// Opens the reply to the request that carried requestIdentifier. Accepted
// only when its authenticator verifies with the server-to-client key over
// everything before the authenticator and the nonce, and an authenticated
// unique identifier field (one before the authenticator) is ours. An NTS NAK
// has stratum 0, the kiss code "NTSN", our unique identifier and no
// authenticator. Fields after the first authenticator are not authenticated
// and are ignored.
OpenedReply OpenReply(std::span<const std::uint8_t> reply, const UniqueIdentifier& requestIdentifier,
                      const SivKey& serverToClientKey);

}  // namespace tokeiro
