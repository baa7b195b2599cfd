// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "log_runs.h"
#include "recording_clipboard.h"
#include "sync/correction_entry.h"
#include "ui/activity_log_model.h"

namespace tokeiro::testing {

// A correction entry with the user offset: "SystemTime=1.25 Offset=＋5秒",
// "[6.25秒]遅れています (OK)".
inline constexpr CorrectionEntry kEntryWithOffset{true, 1.25f, 5.0f, 6.25f};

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

}  // namespace tokeiro::testing
