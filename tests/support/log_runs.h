#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/activity_log_model.h"

namespace tokeiro {

inline void PrintTo(const LogStyle& style, std::ostream* os) {
  *os << "{color=0x" << std::hex << style.color << std::dec << (style.bold ? " bold" : "")
      << (style.underline ? " underline" : "") << "}";
}

namespace testing {

inline constexpr LogStyle kPlainStyle{kBlack, false, false};
inline constexpr LogStyle kRedStyle{kRed, false, false};
inline constexpr LogStyle kOliveStyle{kOlive, false, false};
inline constexpr LogStyle kHeaderStyle{kBlack, false, true};

// Consecutive characters of one style, as UTF-8.
struct StyledRun {
  std::string text;
  LogStyle style;
  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

inline void PrintTo(const StyledRun& run, std::ostream* os) {
  *os << '"' << run.text << "\" ";
  tokeiro::PrintTo(run.style, os);
}

// The runs of the log's text from position `from` (UTF-16 units) on.
inline std::vector<StyledRun> Runs(const ActivityLogModel& log, std::int64_t from = 0) {
  std::vector<StyledRun> runs;
  std::int64_t start = from;
  for (std::int64_t i = from + 1; i <= log.Length(); ++i) {
    if (i == log.Length() || !(log.StyleAt(i) == log.StyleAt(start))) {
      runs.push_back({log.TextRange(start, i), log.StyleAt(start)});
      start = i;
    }
  }
  return runs;
}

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

// The log's text split at CR LF.
inline std::vector<std::string> TextLines(const ActivityLogModel& log) { return SplitLines(log.Text()); }

}  // namespace testing
}  // namespace tokeiro
