// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <cstddef>
#include <string>

// A text as one field of the profile comparison's commands and answers: "x"
// and the hex digits of its bytes, so that tabs, line ends and code page bytes
// pass the pipe between Linux and Wine unchanged.
namespace tokeiro::testing {

inline std::string ToHex(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex = "x";
  for (const char c : text) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

inline std::string FromHex(const std::string& field) {
  std::string text;
  for (std::size_t i = 1; i + 1 < field.size(); i += 2) {
    text += static_cast<char>(std::stoi(field.substr(i, 2), nullptr, 16));
  }
  return text;
}

}  // namespace tokeiro::testing
