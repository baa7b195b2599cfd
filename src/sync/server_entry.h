// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tokeiro {

// A server entry: "host" or "host:port" split at its first ":"; an IPv6
// address in brackets, "[2001:db8::1]" or "[2001:db8::1]:123"; and an entry
// with two or more colons outside brackets is the host whole (an IPv6 address
// without a port). Brackets that hold nothing, that do not close, or that are
// followed by anything but ":port" make the entry malformed.
struct ServerEntry {
  std::string host;                     // without brackets; the entry whole when malformed
  std::optional<std::string> portText;  // the text after the ":", possibly empty
  bool malformed = false;               // names no host: it fails as an address, unresolved
};

ServerEntry SplitServerEntry(std::string_view entry);

// An entry typed as a web address loses exactly its leading "http://" (case
// sensitive); a path after the host stays. Any other entry is returned as is.
std::string WithoutHttpPrefix(std::string_view entry);

// A port text holds a whole number from 1 to 65535 as ParseNumber reads it, so
// " 123", "+123", "123.0" and "1.23e2" all give 123; "123.5" and "0" give none.
std::optional<std::uint16_t> PortNumber(std::string_view text);

}  // namespace tokeiro
