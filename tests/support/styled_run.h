// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sync/activity_log.h"

namespace tokeiro {

inline void PrintTo(const LogStyle& style, std::ostream* os) {
  *os << "{color=0x" << std::hex << style.color << std::dec << (style.bold ? " bold" : "")
      << (style.underline ? " underline" : "") << "}";
}

inline void PrintTo(const LogRun& run, std::ostream* os) {
  *os << '"' << run.text << "\" ";
  PrintTo(run.style, os);
}

namespace testing {

inline constexpr LogStyle kPlainStyle{kBlack, false, false};
inline constexpr LogStyle kRedStyle{kRed, false, false};
inline constexpr LogStyle kOliveStyle{kOlive, false, false};
inline constexpr LogStyle kHeaderStyle{kBlack, false, true};

// Consecutive characters of one style, as UTF-8.
using StyledRun = LogRun;

// A text split at CR LF, without the empty rest after a final CR LF.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find(kCrLf); end != std::string::npos; end = text.find(kCrLf, start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace testing
}  // namespace tokeiro
