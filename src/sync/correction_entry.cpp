// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/correction_entry.h"

#include <cmath>
#include <utility>

#include "base/step_guard.h"
#include "sync/log_number_format.h"

namespace tokeiro {

std::string UserOffsetText(float userOffsetSec) {
  if (userOffsetSec > 0) return "＋" + PlainDecimal(userOffsetSec);
  if (userOffsetSec < 0) return "－" + PlainDecimal(std::fabs(userOffsetSec));
  return "±0";
}

std::string DirectionWords(float serverOffsetSec) {
  if (serverOffsetSec < 0) return "進んでいます";
  if (serverOffsetSec > 0) return "遅れています";
  return "";
}

std::vector<LogRun> CorrectionEntryRuns(const CorrectionEntry& entry, EntryOutcome outcome) {
  constexpr LogStyle kBlueText{kBlue, false, false};
  constexpr LogStyle kBlueBold{kBlue, true, false};
  constexpr LogStyle kGreenText{kCorrectionGreen, false, false};
  constexpr LogStyle kGreenBold{kCorrectionGreen, true, false};
  constexpr LogStyle kBlackText{kBlack, false, false};
  constexpr LogStyle kRedText{kRed, false, false};

  std::vector<LogRun> runs;
  if (entry.offsetEnabled) {
    runs.push_back({"SystemTime=", kBlueText});
    runs.push_back({PlainDecimal(entry.serverOffsetSec), kBlueBold});
    runs.push_back({" Offset=", kBlueText});
    runs.push_back({UserOffsetText(entry.userOffsetSec) + "秒" + kCrLf, kBlueBold});
  }
  // "[" keeps the boldness of the offset line's end, as the pieces of the
  // entry did when each took the style the one before it left.
  runs.push_back({"[", entry.offsetEnabled ? kGreenBold : kGreenText});
  runs.push_back({FormatDecimals(std::fabs(entry.totalSec), 2, 3) + "秒", kGreenBold});
  runs.push_back({"]", kGreenText});
  std::string words = DirectionWords(entry.serverOffsetSec);
  if (!words.empty()) runs.push_back({std::move(words), kBlackText});
  switch (outcome) {
    case EntryOutcome::kSet:
      runs.push_back({std::string(" (OK)") + kCrLf, kBlackText});
      break;
    case EntryOutcome::kIgnored:
      runs.push_back({std::string(" (無視します)") + kCrLf, kRedText});
      break;
    case EntryOutcome::kRefused:
      runs.push_back({std::string(" (時刻を設定できません)") + kCrLf, kRedText});
      break;
  }
  return runs;
}

void WriteCorrectionEntry(ActivityLog& log, const CorrectionEntry& entry, EntryOutcome outcome) {
  GuardStep([&] { log.WriteEntry(CorrectionEntryRuns(entry, outcome)); });
}

}  // namespace tokeiro
