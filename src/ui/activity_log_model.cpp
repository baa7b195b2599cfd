// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/activity_log_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/step_guard.h"
#include "base/utf8_append.h"

namespace tokeiro {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Malformed UTF-8 becomes U+FFFD, one for each byte that starts no character.
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, least = 0x10000;
    }
    bool valid = extra > 0 && i + extra < text.size();
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    valid = valid && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!valid) {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

ActivityLogModel::ActivityLogModel(Clipboard& clipboard, RowCounter rowCounter)
    : clipboard_(clipboard), rowCounter_(std::move(rowCounter)) {}

ActivityLogModel::~ActivityLogModel() {
  if (observer_ != nullptr) observer_->OnModelDestroyed();
}

void ActivityLogModel::WriteLog(std::string_view text, LogKind kind) {
  SetSelStart(Length());
  // An unknown kind leaves the style the caret placement gave.
  if (const std::optional<LogStyle> style = StyleOfKind(kind)) {
    SetSelColor(style->color);
    SetSelBold(false);
    SetSelUnderline(style->underline);
  }
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append(kCrLf);
  SetSelText(line);
  SetSelStart(Length());
}

void ActivityLogModel::WriteEntry(std::span<const LogRun> runs) {
  SetSelStart(Length());
  for (const LogRun& run : runs) {
    GuardStep([&] {
      SetSelColor(run.style.color);
      SetSelBold(run.style.bold);
      SetSelUnderline(run.style.underline);
      SetSelText(run.text);
    });
  }
  SetSelStart(Length());
}

void ActivityLogModel::MoveCaretToEnd() { SetSelStart(Length()); }

void ActivityLogModel::SetSelColor(BgrColor color) {
  ApplyToSelection([color](LogStyle& style) { style.color = color & 0xFFFFFF; });
}

void ActivityLogModel::SetSelBold(bool bold) {
  ApplyToSelection([bold](LogStyle& style) { style.bold = bold; });
}

void ActivityLogModel::SetSelUnderline(bool underline) {
  ApplyToSelection([underline](LogStyle& style) { style.underline = underline; });
}

void ActivityLogModel::InsertText(std::string_view text) { SetSelText(text); }

std::string ActivityLogModel::Text() const { return TextRange(0, Length()); }

void ActivityLogModel::SetSelStart(std::int64_t position) {
  if (position < 0) return;
  position = std::min(position, Length());
  insertion_ = position > 0 ? StyleAt(position - 1) : LogStyle{};
  PlaceCaret(position, 0);
}

void ActivityLogModel::SetSelLength(std::int64_t length) {
  if (length < 0) return;
  PlaceCaret(caret_, std::min(length, Length() - caret_));
}

std::string ActivityLogModel::SelText() const { return TextRange(caret_, caret_ + selLength_); }

void ActivityLogModel::SetSelText(std::string_view text) {
  const std::u16string inserted = Utf8ToUtf16(text);
  if (inserted.empty() && selLength_ == 0) return;
  const std::int64_t from = caret_;
  Replace(from, selLength_, inserted, insertion_);
  PlaceCaret(from + static_cast<std::int64_t>(inserted.size()), 0);
  TrimToRowLimit();
}

void ActivityLogModel::KeyPress(int charCode) {
  if (charCode == kCtrlA) {
    SetSelStart(0);
    SetSelLength(Length());
  } else if (charCode == kCtrlC) {
    clipboard_.Clear();
    clipboard_.SetPlainText(SelText());
  }
}

LogStyle ActivityLogModel::StyleAt(std::int64_t position) const {
  const Cell& cell = cells_[static_cast<std::size_t>(position)];
  return LogStyle{cell.color, cell.bold, cell.underline};
}

std::int64_t ActivityLogModel::LineStart(std::int64_t line) const {
  if (line < 0) return 0;
  if (line >= LineCount()) return Length();
  return lineStarts_[static_cast<std::size_t>(line)] - removed_;
}

std::int64_t ActivityLogModel::LineOf(std::int64_t position) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), removed_ + position);
  return std::max<std::int64_t>(0, std::distance(lineStarts_.begin(), after) - 1);
}

std::string ActivityLogModel::TextRange(std::int64_t from, std::int64_t to) const {
  from = std::clamp<std::int64_t>(from, 0, Length());
  to = std::clamp<std::int64_t>(to, from, Length());
  std::string out;
  out.reserve(static_cast<std::size_t>(to - from));
  for (std::int64_t i = from; i < to; ++i) {
    const char16_t unit = cells_[static_cast<std::size_t>(i)].ch;
    if (IsHighSurrogate(unit) && i + 1 < to && IsLowSurrogate(cells_[static_cast<std::size_t>(i + 1)].ch)) {
      const char16_t low = cells_[static_cast<std::size_t>(++i)].ch;
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

void ActivityLogModel::ApplyToSelection(const std::function<void(LogStyle&)>& change) {
  change(insertion_);
  if (selLength_ == 0) return;
  for (std::int64_t i = caret_; i < caret_ + selLength_; ++i) {
    Cell& cell = cells_[static_cast<std::size_t>(i)];
    LogStyle style{cell.color, cell.bold, cell.underline};
    change(style);
    cell = Cell{style.color, cell.ch, style.bold, style.underline};
  }
  if (observer_ != nullptr) observer_->OnReset();
}

void ActivityLogModel::Replace(std::int64_t from, std::int64_t count, std::u16string_view text,
                               LogStyle style) {
  const auto at = [this](std::int64_t i) { return cells_.begin() + static_cast<std::ptrdiff_t>(i); };
  const auto cellOf = [&style](char16_t ch) { return Cell{style.color, ch, style.bold, style.underline}; };

  if (from + count == Length()) {
    // A CR just before the change may now pair with an LF, or have lost its LF.
    const std::int64_t shownFrom =
        from > 0 && cells_[static_cast<std::size_t>(from - 1)].ch == u'\r' ? from - 1 : from;
    cells_.erase(at(from), cells_.end());
    while (lineStarts_.back() - removed_ > from) lineStarts_.pop_back();
    for (const char16_t ch : text) {
      if (ch == u'\n' && !cells_.empty() && cells_.back().ch == u'\r') {
        lineStarts_.push_back(removed_ + Length() + 1);
      }
      cells_.push_back(cellOf(ch));
    }
    if (observer_ != nullptr) observer_->OnTailReplaced(shownFrom);
    return;
  }

  if (from == 0 && text.empty()) {
    const bool singleLine = lineStarts_.size() == 1;
    if (singleLine || std::binary_search(lineStarts_.begin(), lineStarts_.end(), removed_ + count)) {
      lineStarts_.pop_front();
      std::int64_t lines = 0;
      while (!lineStarts_.empty() && lineStarts_.front() - removed_ <= count) {
        lineStarts_.pop_front();
        ++lines;
      }
      cells_.erase(cells_.begin(), at(count));
      removed_ += count;
      lineStarts_.push_front(removed_);
      if (observer_ != nullptr) observer_->OnFrontRemoved(lines, count);
      return;
    }
  }

  cells_.erase(at(from), at(from + count));
  std::deque<Cell> inserted;
  for (const char16_t ch : text) inserted.push_back(cellOf(ch));
  cells_.insert(at(from), inserted.begin(), inserted.end());
  RebuildLineStarts();
  if (observer_ != nullptr) observer_->OnReset();
}

void ActivityLogModel::RebuildLineStarts() {
  lineStarts_.clear();
  lineStarts_.push_back(removed_);
  for (std::int64_t i = 1; i < Length(); ++i) {
    if (cells_[static_cast<std::size_t>(i - 1)].ch == u'\r' &&
        cells_[static_cast<std::size_t>(i)].ch == u'\n') {
      lineStarts_.push_back(removed_ + i + 1);
    }
  }
}

// Removes the oldest line, with its CR LF, for as long as the log shows more
// rows than the limit; without a CR LF only the first character goes.
void ActivityLogModel::TrimToRowLimit() {
  bool trimmed = false;
  while (!cells_.empty()) {
    const std::optional<std::int64_t> rows = rowCounter_ ? rowCounter_(*this) : LineCount();
    if (!rows || *rows <= kMaxLogRows) break;
    const std::int64_t count = LineCount() > 1 ? LineStart(1) : 1;
    Replace(0, count, {}, insertion_);
    // The caret and selection shift as a view's cursor does.
    const std::int64_t end = std::max<std::int64_t>(0, caret_ + selLength_ - count);
    caret_ = std::max<std::int64_t>(0, caret_ - count);
    selLength_ = end - caret_;
    trimmed = true;
  }
  if (trimmed) SetSelStart(Length());
}

void ActivityLogModel::PlaceCaret(std::int64_t position, std::int64_t length) {
  if (position == caret_ && length == selLength_) return;
  caret_ = position;
  selLength_ = length;
  if (observer_ != nullptr) observer_->OnSelectionChanged();
}

}  // namespace tokeiro
