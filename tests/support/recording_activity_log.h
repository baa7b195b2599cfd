// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "styled_run.h"
#include "sync/activity_log.h"

namespace tokeiro::testing {

// A log that records what the writers asked of it, the lines with their
// kinds and the entries' runs, and the text they make: each line in its
// kind's style and CR LF, each run in its own style, one after the other, as
// the window's log model draws them (that model's own tests show it does).
class RecordingActivityLog : public ActivityLog {
 public:
  struct Line {
    std::string text;
    LogKind kind;
  };
  // Every write in order: a WriteLog line or one run of an entry.
  struct Event {
    bool isLine;
    std::string text;
    LogKind kind;    // lines only
    LogStyle style;  // the style the text is drawn in
  };

  RecordingActivityLog() = default;
  RecordingActivityLog(const RecordingActivityLog&) = delete;
  RecordingActivityLog& operator=(const RecordingActivityLog&) = delete;

  void WriteLog(std::string_view text, LogKind kind) override {
    // An unknown kind keeps the style of the text before it, as the model does.
    const LogStyle style = StyleOfKind(kind).value_or(drawn_.empty() ? LogStyle{} : drawn_.back().style);
    lines_.push_back({std::string(text), kind});
    events_.push_back({true, std::string(text), kind, style});
    Draw({std::string(text) + kCrLf, style});
  }
  void WriteEntry(std::span<const LogRun> runs) override {
    for (const LogRun& run : runs) {
      const LogRun drawn{run.text, {run.style.color & 0xFFFFFF, run.style.bold, run.style.underline}};
      pieces_.push_back(drawn);
      events_.push_back({false, drawn.text, LogKind::kPlain, drawn.style});
      Draw(drawn);
    }
  }

  std::string text() const {
    std::string all;
    for (const StyledRun& run : drawn_) all += run.text;
    return all;
  }
  std::vector<std::string> TextLines() const { return SplitLines(text()); }
  // The runs of text() from its byte `from` on (none for npos).
  std::vector<StyledRun> Runs(std::size_t from = 0) const {
    std::vector<StyledRun> runs = drawn_;
    auto first = runs.begin();
    for (; first != runs.end() && from >= first->text.size(); ++first) from -= first->text.size();
    runs.erase(runs.begin(), first);
    if (!runs.empty()) runs.front().text.erase(0, from);
    return runs;
  }

  const std::vector<Line>& lines() const { return lines_; }
  // The runs of the entries, each as it was written.
  const std::vector<StyledRun>& pieces() const { return pieces_; }
  const std::vector<Event>& events() const { return events_; }

  // An empty log and an empty record, as a fresh window has.
  void Clear() {
    lines_.clear();
    pieces_.clear();
    events_.clear();
    drawn_.clear();
  }

 private:
  // Appended to the last run when the style is the same.
  void Draw(const StyledRun& run) {
    if (run.text.empty()) return;
    if (!drawn_.empty() && drawn_.back().style == run.style) {
      drawn_.back().text += run.text;
    } else {
      drawn_.push_back(run);
    }
  }

  std::vector<Line> lines_;
  std::vector<StyledRun> pieces_;
  std::vector<Event> events_;
  std::vector<StyledRun> drawn_;  // the text in runs of one style
};

}  // namespace tokeiro::testing
