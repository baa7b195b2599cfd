// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bgr_color.h"

namespace tokeiro {

enum class LogKind : std::int32_t {
  kPlain = 0,   // black
  kError = 1,   // red
  kNotice = 2,  // olive
  kHeader = 3,  // black, underlined
};

inline constexpr const char* kCrLf = "\r\n";

// How a character of the log is drawn.
struct LogStyle {
  BgrColor color = kBlack;
  bool bold = false;
  bool underline = false;
  friend bool operator==(const LogStyle&, const LogStyle&) = default;
};

// The whole style of a kind's lines; nullopt for a kind outside 0 to 3.
std::optional<LogStyle> StyleOfKind(LogKind kind);

// A piece of an entry: its text (UTF-8, may hold CR LF) in one style.
struct LogRun {
  std::string text;
  LogStyle style;
  friend bool operator==(const LogRun&, const LogRun&) = default;
};

// The activity log as the writers see it: whole lines in the style of a
// kind, and entries made of runs. Both go at the end of the log, wherever
// the user placed the caret, and nothing lands inside them.
class ActivityLog {
 public:
  virtual ~ActivityLog() = default;
  // Appends text + CR LF in the whole style of kind; text may hold CR LF.
  virtual void WriteLog(std::string_view text, LogKind kind) = 0;
  // Appends the runs in order, each in its own style.
  virtual void WriteEntry(std::span<const LogRun> runs) = 0;
};

}  // namespace tokeiro
