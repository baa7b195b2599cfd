// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <string_view>

namespace tokeiro {

// A space or a tab: the blanks that the settings files allow around a name or a value.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `text` without the blanks at either end. Blanks are single bytes below the
// trail-byte range, so this holds for code page 932 bytes as well as for UTF-8.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tokeiro
