// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "nts/nts_reply.h"

#include <algorithm>
#include <optional>

namespace tokeiro {

namespace {

constexpr std::size_t kStratumOffset = 1;
constexpr std::size_t kReferenceIdOffset = 12;
constexpr std::uint8_t kNakKissCode[] = {'N', 'T', 'S', 'N'};

OpenedReply Malformed(FieldDefect defect, bool inDecryptedFields) {
  OpenedReply opened;
  opened.defect = defect;
  opened.defectInDecryptedFields = inDecryptedFields;
  return opened;
}

OpenedReply Result(NtsReplyResult result) {
  OpenedReply opened;
  opened.result = result;
  return opened;
}

bool IsNakHeader(std::span<const std::uint8_t> reply) {
  return reply[kStratumOffset] == 0 &&
         std::equal(std::begin(kNakKissCode), std::end(kNakKissCode), reply.begin() + kReferenceIdOffset);
}

}  // namespace

OpenedReply OpenReply(std::span<const std::uint8_t> reply, const UniqueIdentifier& requestIdentifier,
                      const SivKey& serverToClientKey) {
  const ParsedFields parsed = ParseExtensionFields(reply, kNtpHeaderSize);
  if (parsed.defect != FieldDefect::kNone) return Malformed(parsed.defect, false);

  // Fields after the first authenticator are not authenticated: not read.
  const ExtensionFieldView* uniqueIdentifier = nullptr;
  const ExtensionFieldView* authenticator = nullptr;
  for (const ExtensionFieldView& field : parsed.fields) {
    if (field.type == ExtensionFieldType::kNtsAuthenticator) {
      authenticator = &field;
      break;
    }
    if (field.type == ExtensionFieldType::kUniqueIdentifier) {
      if (uniqueIdentifier != nullptr) return Malformed(FieldDefect::kDuplicateUniqueIdentifier, false);
      uniqueIdentifier = &field;
    }
  }
  const bool identifierOurs =
      uniqueIdentifier != nullptr && std::equal(uniqueIdentifier->body.begin(), uniqueIdentifier->body.end(),
                                                requestIdentifier.begin(), requestIdentifier.end());

  if (authenticator == nullptr) {
    if (!IsNakHeader(reply)) return Result(NtsReplyResult::kNoAuthenticator);
    return Result(identifierOurs ? NtsReplyResult::kNak : NtsReplyResult::kUniqueIdentifierMismatch);
  }

  // The field was checked when it was parsed.
  const AuthenticatorView sealed = ParseAuthenticator(authenticator->body).view;
  const std::span<const std::uint8_t> associatedData[] = {reply.first(authenticator->offset), sealed.nonce};
  const std::optional<std::vector<std::uint8_t>> plaintext =
      SivOpen(serverToClientKey, associatedData, sealed.ciphertext);
  if (!plaintext) return Result(NtsReplyResult::kAuthenticatorWrong);
  if (!identifierOurs) return Result(NtsReplyResult::kUniqueIdentifierMismatch);

  const ParsedFields decrypted = ParseExtensionFields(*plaintext, 0);
  if (decrypted.defect != FieldDefect::kNone) return Malformed(decrypted.defect, true);
  OpenedReply opened = Result(NtsReplyResult::kAuthenticated);
  for (const ExtensionFieldView& field : decrypted.fields) {
    if (field.type == ExtensionFieldType::kNtsCookie)
      opened.cookies.emplace_back(field.body.begin(), field.body.end());
  }
  return opened;
}

}  // namespace tokeiro
