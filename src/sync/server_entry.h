#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tokeiro {

// A server entry "host" or "host:port" split at its first ":".
struct ServerEntry {
  std::string host;
  std::optional<std::string> portText;  // the text after the first ":", possibly empty
};

ServerEntry SplitServerEntry(std::string_view entry);

// An entry typed as a web address loses exactly its leading "http://" (case
// sensitive); a path after the host stays. Any other entry is returned as is.
std::string WithoutHttpPrefix(std::string_view entry);

// A port text holds a whole number from 1 to 65535 as ParseNumber reads it, so
// " 123", "+123", "123.0" and "1.23e2" all give 123; "123.5" and "0" give none.
std::optional<std::uint16_t> PortNumber(std::string_view text);

}  // namespace tokeiro
