// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/server_entry.h"

#include <cmath>

#include "base/number_text.h"

namespace tokeiro {

namespace {
constexpr std::string_view kHttpPrefix = "http://";
constexpr double kMaxPort = 65535;
}  // namespace

ServerEntry SplitServerEntry(std::string_view entry) {
  if (entry.starts_with('[')) {
    const std::size_t close = entry.find(']');
    const std::string_view rest = close == std::string_view::npos ? entry : entry.substr(close + 1);
    if (close == std::string_view::npos || close == 1 || (!rest.empty() && !rest.starts_with(':'))) {
      return {std::string(entry), std::nullopt, true};
    }
    ServerEntry split{std::string(entry.substr(1, close - 1)), std::nullopt};
    if (!rest.empty()) split.portText = std::string(rest.substr(1));
    return split;
  }
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return {std::string(entry), std::nullopt};
  if (entry.find(':', colon + 1) != std::string_view::npos) return {std::string(entry), std::nullopt};
  return {std::string(entry.substr(0, colon)), std::string(entry.substr(colon + 1))};
}

std::string WithoutHttpPrefix(std::string_view entry) {
  if (!entry.starts_with(kHttpPrefix)) return std::string(entry);
  return std::string(entry.substr(entry.find("//") + 2));
}

std::optional<std::uint16_t> PortNumber(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value != std::floor(*value) || *value < 1 || *value > kMaxPort) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

}  // namespace tokeiro
