#include "sync/guarded_ui.h"

#include "base/step_guard.h"

namespace tokeiro {

void GuardedActivityLog::WriteLog(std::string_view text, LogKind kind) {
  GuardStep([&] { log_.WriteLog(text, kind); });
}
void GuardedActivityLog::WriteEntry(std::span<const LogRun> runs) {
  GuardStep([&] { log_.WriteEntry(runs); });
}

void GuardedSyncView::ShowStatus(const StatusLabels& labels) {
  GuardStep([&] { view_.ShowStatus(labels); });
}
std::string GuardedSyncView::ServerEditText() const {
  std::string text;
  GuardStep([&] { text = view_.ServerEditText(); });
  return text;
}
void GuardedSyncView::ShowServers(const std::vector<std::string>& servers, int selected) {
  GuardStep([&] { view_.ShowServers(servers, selected); });
}

void GuardedExchangeEnd::ScheduleNext() {
  GuardStep([&] { end_.ScheduleNext(); });
}
void GuardedExchangeEnd::CancelSchedule() {
  GuardStep([&] { end_.CancelSchedule(); });
}

}  // namespace tokeiro
