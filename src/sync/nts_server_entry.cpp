// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/nts_server_entry.h"

#include "platform/nts_key_exchanger.h"
#include "sync/server_entry.h"

namespace tokeiro {

bool IsNtsEntry(std::string_view entry) { return entry.starts_with(kNtsEntryPrefix); }

std::optional<NtsServerEntry> SplitNtsEntry(std::string_view entry) {
  if (!IsNtsEntry(entry)) return std::nullopt;
  const ServerEntry split = SplitServerEntry(entry.substr(kNtsEntryPrefix.size()));
  if (split.host.empty() || split.malformed) return std::nullopt;
  NtsServerEntry result{split.host, kNtsKeyExchangePort};
  if (split.portText) {
    const std::optional<std::uint16_t> port = PortNumber(*split.portText);
    if (!port) return std::nullopt;
    result.keyExchangePort = *port;
  }
  return result;
}

}  // namespace tokeiro
