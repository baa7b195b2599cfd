#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sync/activity_log.h"

namespace tokeiro::testing {

struct TextStyle {
  BgrColor color = kBlack;
  bool bold = false;
  bool underline = false;
  bool operator==(const TextStyle&) const = default;
};

// The style WriteLog gives a whole line of each kind.
inline TextStyle KindStyle(LogKind kind) {
  switch (kind) {
    case LogKind::kError:
      return {kRed, false, false};
    case LogKind::kNotice:
      return {kOlive, false, false};
    case LogKind::kHeader:
      return {kBlack, false, true};
    case LogKind::kPlain:
      break;
  }
  return {};
}

struct StyledText {
  std::string text;
  TextStyle style;
  bool operator==(const StyledText&) const = default;
};

// A log that keeps its text with a style per character, as the window's log
// does: placing the caret takes the style of the character before it, and
// setting an attribute changes only the style of what is inserted next.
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
    LogKind kind;     // lines only
    TextStyle style;  // the style the text was written in
  };

  void WriteLog(std::string_view text, LogKind kind) override {
    lines_.push_back({std::string(text), kind});
    events_.push_back({true, std::string(text), kind, KindStyle(kind)});
    caret_ = text_.size();
    insertion_ = KindStyle(kind);
    Insert(std::string(text) + kCrLf);
    PlaceCaret(text_.size());
  }
  void MoveCaretToEnd() override { PlaceCaret(text_.size()); }
  void SetSelColor(BgrColor color) override { insertion_.color = color; }
  void SetSelBold(bool bold) override { insertion_.bold = bold; }
  void InsertText(std::string_view text) override {
    pieces_.push_back({std::string(text), insertion_});
    events_.push_back({false, std::string(text), LogKind::kPlain, insertion_});
    Insert(text);
  }

  // Places the caret as a click of the user would.
  void PlaceCaret(std::size_t position) {
    caret_ = position < text_.size() ? position : text_.size();
    insertion_ = caret_ == 0 ? TextStyle{} : styles_[caret_ - 1];
  }

  const std::string& text() const { return text_; }
  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<StyledText>& pieces() const { return pieces_; }
  const std::vector<Event>& events() const { return events_; }
  std::size_t caret() const { return caret_; }

  // The text from position on, adjacent characters of one style merged.
  std::vector<StyledText> Runs(std::size_t from = 0) const {
    std::vector<StyledText> runs;
    for (std::size_t i = from; i < text_.size(); ++i) {
      if (runs.empty() || !(runs.back().style == styles_[i])) runs.push_back({"", styles_[i]});
      runs.back().text += text_[i];
    }
    return runs;
  }
  // The text split at CR LF, without the empty rest after a final CR LF.
  std::vector<std::string> TextLines() const {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end = text_.find(kCrLf); end != std::string::npos; end = text_.find(kCrLf, start)) {
      result.push_back(text_.substr(start, end - start));
      start = end + 2;
    }
    if (start < text_.size()) result.push_back(text_.substr(start));
    return result;
  }

 private:
  void Insert(std::string_view text) {
    text_.insert(caret_, text);
    styles_.insert(styles_.begin() + static_cast<std::ptrdiff_t>(caret_), text.size(), insertion_);
    caret_ += text.size();
  }

  std::string text_;
  std::vector<TextStyle> styles_;  // one per byte of text_
  std::size_t caret_ = 0;
  TextStyle insertion_;
  std::vector<Line> lines_;
  std::vector<StyledText> pieces_;
  std::vector<Event> events_;
};

}  // namespace tokeiro::testing
