// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styled_run.h"
#include "ui/activity_log_model.h"

namespace tokeiro::testing {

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

// The log's text split at CR LF.
inline std::vector<std::string> TextLines(const ActivityLogModel& log) { return SplitLines(log.Text()); }

}  // namespace tokeiro::testing
