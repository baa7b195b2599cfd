#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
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

// The pieces of a correction entry with an offset, as the reply evaluation writes them.
inline void WriteCorrectionEntry(ActivityLogModel& log) {
  log.MoveCaretToEnd();
  log.SetSelColor(kBlue);
  log.InsertText("SystemTime=");
  log.SetSelBold(true);
  log.InsertText("1.25");
  log.SetSelBold(false);
  log.InsertText(" Offset=");
  log.SetSelBold(true);
  log.InsertText("＋5秒\r\n");
  log.SetSelColor(kCorrectionGreen);
  log.InsertText("[");
  log.SetSelBold(true);
  log.InsertText("6.25秒");
  log.SetSelBold(false);
  log.InsertText("]");
  log.SetSelColor(kBlack);
  log.InsertText("遅れています");
  log.InsertText(" (OK)\r\n");
  log.MoveCaretToEnd();
}

inline std::vector<StyledRun> Runs(const ActivityLogModel& log) {
  std::vector<StyledRun> runs;
  std::int64_t start = 0;
  for (std::int64_t i = 1; i <= log.Length(); ++i) {
    if (i == log.Length() || !(log.StyleAt(i) == log.StyleAt(start))) {
      runs.push_back({log.TextRange(start, i), log.StyleAt(start)});
      start = i;
    }
  }
  return runs;
}

// Line starts and line numbers agree with the CR LF in the text.
inline void ExpectLinesMatchText(const ActivityLogModel& log) {
  std::vector<std::int64_t> starts{0};
  for (std::int64_t i = 1; i < log.Length(); ++i) {
    if (log.CharAt(i - 1) == u'\r' && log.CharAt(i) == u'\n') starts.push_back(i + 1);
  }
  ASSERT_EQ(log.LineCount(), static_cast<std::int64_t>(starts.size()));
  for (std::size_t line = 0; line < starts.size(); ++line) {
    ASSERT_EQ(log.LineStart(static_cast<std::int64_t>(line)), starts[line]) << "line " << line;
    ASSERT_EQ(log.LineOf(starts[line]), static_cast<std::int64_t>(line));
  }
}

// Records what the log does to the clipboard.
class RecordingClipboard : public Clipboard {
 public:
  void Clear() override { calls.emplace_back("clear"); }
  void SetPlainText(std::string_view text) override { calls.push_back("text:" + std::string(text)); }
  std::vector<std::string> calls;
};

}  // namespace testing
}  // namespace tokeiro
