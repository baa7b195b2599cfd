#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sync/activity_log.h"
#include "sync/exchange_end.h"
#include "sync/sync_view.h"

namespace tokeiro {

// The window's log, server box and schedule step as the exchange steps call them:
// a call that fails is skipped and the step after it still runs.
class GuardedActivityLog : public ActivityLog {
 public:
  explicit GuardedActivityLog(ActivityLog& log) : log_(log) {}
  void WriteLog(std::string_view text, LogKind kind) override;
  void WriteEntry(std::span<const LogRun> runs) override;

 private:
  ActivityLog& log_;
};

class GuardedSyncView : public SyncView {
 public:
  explicit GuardedSyncView(SyncView& view) : view_(view) {}
  void ShowStatus(const StatusLabels& labels) override;
  // An unreadable text reads as empty.
  std::string ServerEditText() const override;
  void ShowServers(const std::vector<std::string>& servers, int selected) override;

 private:
  SyncView& view_;
};

class GuardedExchangeEnd : public ExchangeEnd {
 public:
  explicit GuardedExchangeEnd(ExchangeEnd& end) : end_(end) {}
  void ScheduleNext() override;
  void CancelSchedule() override;

 private:
  ExchangeEnd& end_;
};

}  // namespace tokeiro
