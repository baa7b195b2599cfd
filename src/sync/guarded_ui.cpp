#include "sync/guarded_ui.h"

#include "base/step_guard.h"

namespace tokeiro {

void GuardedActivityLog::WriteLog(std::string_view text, LogKind kind) {
  GuardStep([&] { log_.WriteLog(text, kind); });
}
void GuardedActivityLog::MoveCaretToEnd() {
  GuardStep([&] { log_.MoveCaretToEnd(); });
}
void GuardedActivityLog::SetSelColor(BgrColor color) {
  GuardStep([&] { log_.SetSelColor(color); });
}
void GuardedActivityLog::SetSelBold(bool bold) {
  GuardStep([&] { log_.SetSelBold(bold); });
}
void GuardedActivityLog::InsertText(std::string_view text) {
  GuardStep([&] { log_.InsertText(text); });
}

std::string GuardedSyncView::StopCaption() const {
  std::string caption;
  GuardStep([&] { caption = view_.StopCaption(); });
  return caption;
}
void GuardedSyncView::SetStopCaption(std::string_view caption) {
  GuardStep([&] { view_.SetStopCaption(caption); });
}
void GuardedSyncView::SetStateCaption(std::string_view caption) {
  GuardStep([&] { view_.SetStateCaption(caption); });
}
void GuardedSyncView::SetStateColor(BgrColor color) {
  GuardStep([&] { view_.SetStateColor(color); });
}
std::string GuardedSyncView::ServerEditText() const {
  std::string text;
  GuardStep([&] { text = view_.ServerEditText(); });
  return text;
}
void GuardedSyncView::SetServerEditText(std::string_view text) {
  GuardStep([&] { view_.SetServerEditText(text); });
}
int GuardedSyncView::ServerItemCount() const {
  int count = 0;
  GuardStep([&] { count = view_.ServerItemCount(); });
  return count;
}
std::string GuardedSyncView::ServerItem(int index) const {
  std::string item;
  GuardStep([&] { item = view_.ServerItem(index); });
  return item;
}
void GuardedSyncView::RemoveServerItem(int index) {
  GuardStep([&] { view_.RemoveServerItem(index); });
}
void GuardedSyncView::InsertServerItem(int index, std::string_view text) {
  GuardStep([&] { view_.InsertServerItem(index, text); });
}
void GuardedSyncView::SelectServerItem(int index) {
  GuardStep([&] { view_.SelectServerItem(index); });
}

void GuardedExchangeEnd::ScheduleNext() {
  GuardStep([&] { end_.ScheduleNext(); });
}

}  // namespace tokeiro
