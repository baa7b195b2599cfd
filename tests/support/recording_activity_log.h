#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log_runs.h"
#include "recording_clipboard.h"
#include "sync/activity_log.h"
#include "ui/activity_log_model.h"

namespace tokeiro::testing {

// The window's log model, with a record of what the writers asked of it: the
// lines with their kinds, and the pieces with the style the model inserted
// them in. Text, caret and styles are the model's own.
class RecordingActivityLog : public ActivityLog {
 public:
  struct Line {
    std::string text;
    LogKind kind;
  };
  // Every call in order: a WriteLog line or a piece inserted by InsertText.
  struct Event {
    bool isLine;
    std::string text;
    LogKind kind;    // lines only
    LogStyle style;  // the style the model wrote the text in
  };

  RecordingActivityLog() = default;
  RecordingActivityLog(const RecordingActivityLog&) = delete;
  RecordingActivityLog& operator=(const RecordingActivityLog&) = delete;

  void WriteLog(std::string_view text, LogKind kind) override {
    model_->WriteLog(text, kind);
    lines_.push_back({std::string(text), kind});
    // The caret stands after the line's CR LF, so the insertion style is the line's.
    events_.push_back({true, std::string(text), kind, model_->InsertionStyle()});
  }
  void MoveCaretToEnd() override { model_->MoveCaretToEnd(); }
  void SetSelColor(BgrColor color) override { model_->SetSelColor(color); }
  void SetSelBold(bool bold) override { model_->SetSelBold(bold); }
  void InsertText(std::string_view text) override {
    const LogStyle style = model_->InsertionStyle();
    model_->InsertText(text);
    pieces_.push_back({std::string(text), style});
    events_.push_back({false, std::string(text), LogKind::kPlain, style});
  }

  ActivityLogModel& model() { return *model_; }
  const ActivityLogModel& model() const { return *model_; }
  std::string text() const { return model_->Text(); }
  std::vector<std::string> TextLines() const { return testing::TextLines(*model_); }
  // The runs of text() from its byte `from` on (none for npos).
  std::vector<StyledRun> Runs(std::size_t from = 0) const {
    std::vector<StyledRun> runs = testing::Runs(*model_);
    auto first = runs.begin();
    for (; first != runs.end() && from >= first->text.size(); ++first) from -= first->text.size();
    runs.erase(runs.begin(), first);
    if (!runs.empty()) runs.front().text.erase(0, from);
    return runs;
  }

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<StyledRun>& pieces() const { return pieces_; }
  const std::vector<Event>& events() const { return events_; }

  // An empty log and an empty record, as a fresh window has.
  void Clear() {
    model_ = std::make_unique<ActivityLogModel>(clipboard_);
    lines_.clear();
    pieces_.clear();
    events_.clear();
  }

 private:
  RecordingClipboard clipboard_;
  std::unique_ptr<ActivityLogModel> model_ = std::make_unique<ActivityLogModel>(clipboard_);
  std::vector<Line> lines_;
  std::vector<StyledRun> pieces_;
  std::vector<Event> events_;
};

}  // namespace tokeiro::testing
