// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/nts_packet_codec.h"

namespace tokeiro::nts {

// Requests sealed and replies opened with AEAD_AES_SIV_CMAC_256 on OpenSSL;
// unique identifiers and nonces from OpenSSL's generator.
class OpenSslPacketCodec : public NtsPacketCodec {
 public:
  std::optional<SealedNtsRequest> Seal(std::span<const std::uint8_t, 48> header,
                                       std::span<const std::uint8_t> cookie, std::size_t placeholders,
                                       const NtsKeyBytes& clientToServer) override;
  CheckedNtsReply Open(std::span<const std::uint8_t> reply, const NtsUniqueIdentifier& requestIdentifier,
                       const NtsKeyBytes& serverToClient) override;
};

}  // namespace tokeiro::nts
