// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "sync/activity_log.h"
#include "sync/correction_figures.h"

namespace tokeiro {

// How step j of the entry ends.
enum class EntryOutcome {
  kSet,      // the system accepted the new time: " (OK)"
  kIgnored,  // not asked (response too slow or below tolerance): " (無視します)" in red
  kRefused,  // asked and refused: " (時刻を設定できません)" in red
};

// "＋5", "－5", "±0"
std::string UserOffsetText(float userOffsetSec);
// "遅れています" (local clock behind), "進んでいます" (ahead), or nothing.
std::string DirectionWords(float serverOffsetSec);

// The styled correction entry as its runs:
//   SystemTime=<server offset> Offset=<user offset>秒   (only when the offset is enabled)
//   [<|total|>秒]<words><outcome>
// The offset line is blue with its figures bold; the bracket is green, its
// figure bold, and "[" bold too after the offset line; the words are black,
// the outcome black or red.
std::vector<LogRun> CorrectionEntryRuns(const CorrectionEntry& entry, EntryOutcome outcome);
// Writes those runs as one entry.
void WriteCorrectionEntry(ActivityLog& log, const CorrectionEntry& entry, EntryOutcome outcome);

}  // namespace tokeiro
