#pragma once

#include <string>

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

// The styled correction entry, written in one go so that no line lands inside it:
//   SystemTime=<server offset> Offset=<user offset>秒   (only when the offset is enabled)
//   [<|total|>秒]<words><outcome>
void WriteCorrectionEntry(ActivityLog& log, const CorrectionEntry& entry, EntryOutcome outcome);

}  // namespace tokeiro
