#include "sync/correction_entry.h"

#include <cmath>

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

void WriteCorrectionEntry(ActivityLog& log, const CorrectionEntry& entry, EntryOutcome outcome) {
  GuardStep([&] { log.MoveCaretToEnd(); });
  if (entry.offsetEnabled) {
    GuardStep([&] { log.SetSelColor(kBlue); });
    GuardStep([&] { log.InsertText("SystemTime="); });
    GuardStep([&] { log.SetSelBold(true); });
    GuardStep([&] { log.InsertText(PlainDecimal(entry.serverOffsetSec)); });
    GuardStep([&] { log.SetSelBold(false); });
    GuardStep([&] { log.InsertText(" Offset="); });
    GuardStep([&] { log.SetSelBold(true); });
    GuardStep([&] { log.InsertText(UserOffsetText(entry.userOffsetSec) + "秒" + kCrLf); });
  }
  // "[" keeps the boldness left by the line above: bold after the offset line, plain otherwise.
  GuardStep([&] { log.SetSelColor(kCorrectionGreen); });
  GuardStep([&] { log.InsertText("["); });
  GuardStep([&] { log.SetSelBold(true); });
  GuardStep([&] { log.InsertText(FormatDecimals(std::fabs(entry.totalSec), 2, 3) + "秒"); });
  GuardStep([&] { log.SetSelBold(false); });
  GuardStep([&] { log.InsertText("]"); });
  GuardStep([&] { log.SetSelColor(kBlack); });
  const std::string words = DirectionWords(entry.serverOffsetSec);
  if (!words.empty()) GuardStep([&] { log.InsertText(words); });
  switch (outcome) {
    case EntryOutcome::kSet:
      GuardStep([&] { log.InsertText(std::string(" (OK)") + kCrLf); });
      break;
    case EntryOutcome::kIgnored:
      GuardStep([&] { log.SetSelColor(kRed); });
      GuardStep([&] { log.InsertText(std::string(" (無視します)") + kCrLf); });
      break;
    case EntryOutcome::kRefused:
      GuardStep([&] { log.SetSelColor(kRed); });
      GuardStep([&] { log.InsertText(std::string(" (時刻を設定できません)") + kCrLf); });
      break;
  }
  GuardStep([&] { log.MoveCaretToEnd(); });
}

}  // namespace tokeiro
