#include "sync/correction_entry.h"

#include <cmath>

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
  log.MoveCaretToEnd();
  if (entry.offsetEnabled) {
    log.SetSelColor(kBlue);
    log.InsertText("SystemTime=");
    log.SetSelBold(true);
    log.InsertText(PlainDecimal(entry.serverOffsetSec));
    log.SetSelBold(false);
    log.InsertText(" Offset=");
    log.SetSelBold(true);
    log.InsertText(UserOffsetText(entry.userOffsetSec) + "秒" + kCrLf);
  }
  // "[" keeps the boldness left by the line above: bold after the offset line, plain otherwise.
  log.SetSelColor(kCorrectionGreen);
  log.InsertText("[");
  log.SetSelBold(true);
  log.InsertText(FormatDecimals(std::fabs(entry.totalSec), 2, 3) + "秒");
  log.SetSelBold(false);
  log.InsertText("]");
  log.SetSelColor(kBlack);
  const std::string words = DirectionWords(entry.serverOffsetSec);
  if (!words.empty()) log.InsertText(words);
  switch (outcome) {
    case EntryOutcome::kSet:
      log.InsertText(std::string(" (OK)") + kCrLf);
      break;
    case EntryOutcome::kIgnored:
      log.SetSelColor(kRed);
      log.InsertText(std::string(" (無視します)") + kCrLf);
      break;
    case EntryOutcome::kRefused:
      log.SetSelColor(kRed);
      log.InsertText(std::string(" (時刻を設定できません)") + kCrLf);
      break;
  }
  log.MoveCaretToEnd();
}

}  // namespace tokeiro
