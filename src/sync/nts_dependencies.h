// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/nts_key_exchanger.h"
#include "platform/nts_packet_codec.h"

namespace tokeiro {

// What "nts://" entries need besides the plain exchange; a build without
// Network Time Security leaves both null and such entries fail with a line.
struct NtsDependencies {
  NtsKeyExchanger* keyExchanger = nullptr;
  NtsPacketCodec* codec = nullptr;
};

}  // namespace tokeiro
