#pragma once

#include <string>
#include <string_view>

#include "sync/activity_log.h"
#include "sync/exchange_end.h"
#include "sync/sync_view.h"

namespace tokeiro {

// The window's log, labels and schedule step as the exchange steps call them:
// a call that fails is skipped and the step after it still runs.
class GuardedActivityLog : public ActivityLog {
 public:
  explicit GuardedActivityLog(ActivityLog& log) : log_(log) {}
  void WriteLog(std::string_view text, LogKind kind) override;
  void MoveCaretToEnd() override;
  void SetSelColor(BgrColor color) override;
  void SetSelBold(bool bold) override;
  void InsertText(std::string_view text) override;

 private:
  ActivityLog& log_;
};

class GuardedSyncView : public SyncView {
 public:
  explicit GuardedSyncView(SyncView& view) : view_(view) {}
  // An unreadable caption or text reads as empty; an unreadable count as 0.
  std::string StopCaption() const override;
  void SetStopCaption(std::string_view caption) override;
  void SetStateCaption(std::string_view caption) override;
  void SetStateColor(BgrColor color) override;
  std::string ServerEditText() const override;
  void SetServerEditText(std::string_view text) override;
  int ServerItemCount() const override;
  std::string ServerItem(int index) const override;
  void RemoveServerItem(int index) override;
  void InsertServerItem(int index, std::string_view text) override;
  void SelectServerItem(int index) override;

 private:
  SyncView& view_;
};

class GuardedExchangeEnd : public ExchangeEnd {
 public:
  explicit GuardedExchangeEnd(ExchangeEnd& end) : end_(end) {}
  void ScheduleNext() override;

 private:
  ExchangeEnd& end_;
};

}  // namespace tokeiro
