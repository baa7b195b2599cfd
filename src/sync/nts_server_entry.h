// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tokeiro {

inline constexpr std::string_view kNtsEntryPrefix = "nts://";

// An entry that asks for Network Time Security: "nts://host" or
// "nts://host:port" (the key exchange's port), the host in the forms of
// SplitServerEntry ("nts://[2001:db8::1]:4460"). Case sensitive, as "http://".
bool IsNtsEntry(std::string_view entry);

struct NtsServerEntry {
  std::string host;
  std::uint16_t keyExchangePort = 0;
};

// host (without brackets) and port of an NTS entry; nothing for an empty or
// malformed host or a port text that PortNumber does not take.
std::optional<NtsServerEntry> SplitNtsEntry(std::string_view entry);

}  // namespace tokeiro
