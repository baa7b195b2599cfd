// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clipboard.h"
#include "sync/activity_log.h"

namespace tokeiro {

// More rows than this and the oldest lines go.
inline constexpr std::int64_t kMaxLogRows = 6000;

inline constexpr int kCtrlA = 1;
inline constexpr int kCtrlC = 3;

// What a view of the log is told after each change, so that it can follow
// without showing the whole text anew.
class ActivityLogObserver {
 public:
  virtual ~ActivityLogObserver() = default;
  // Everything from position `from` to the end was replaced. `from` never lies
  // inside a CR LF and the character before it is no CR, so what lies before
  // it shows as it did.
  virtual void OnTailReplaced(std::int64_t from) = 0;
  // The first `lines` whole lines went; with lines == 0, the first `chars`
  // characters of the only line, which holds no CR LF.
  virtual void OnFrontRemoved(std::int64_t lines, std::int64_t chars) = 0;
  // Any other change: the whole text needs showing anew.
  virtual void OnReset() = 0;
  virtual void OnSelectionChanged() = 0;
  virtual void OnModelDestroyed() = 0;
};

// The text model of txtLog: characters with their styles, the caret with a
// selection, and the insertion style. Positions count UTF-16 units from 0; CR
// and LF are one each, and a line ends with CR LF. The writers' lines and
// entries go through the caret and the insertion style as the text box's
// members would take them.
class ActivityLogModel final : public ActivityLog {
 public:
  // The rows the log shows; nullopt when they cannot be counted (no trimming then).
  using RowCounter = std::function<std::optional<std::int64_t>(const ActivityLogModel&)>;

  // Without a row counter the rows are the lines: lines do not wrap.
  explicit ActivityLogModel(Clipboard& clipboard, RowCounter rowCounter = {});
  ~ActivityLogModel() override;
  ActivityLogModel(const ActivityLogModel&) = delete;
  ActivityLogModel& operator=(const ActivityLogModel&) = delete;

  void WriteLog(std::string_view text, LogKind kind) override;
  // Caret to the end, then each run inserted in its style; caret to the end.
  // A run that fails is skipped and the next one written.
  void WriteEntry(std::span<const LogRun> runs) override;

  // Caret to the end; the insertion style becomes that of the last character.
  void MoveCaretToEnd();
  void SetSelColor(BgrColor color);
  void SetSelBold(bool bold);
  // Inserts at the caret in the insertion style and leaves the caret after it.
  void InsertText(std::string_view text);

  std::string Text() const;
  std::int64_t Length() const { return static_cast<std::int64_t>(cells_.size()); }
  // The number of CR LF + 1: an empty line after a final CR LF counts.
  std::int64_t LineCount() const { return static_cast<std::int64_t>(lineStarts_.size()); }

  std::int64_t SelStart() const { return caret_; }
  // Places the caret with nothing selected; the insertion style becomes that of
  // the character before it (the default style at 0). Negative: ignored.
  void SetSelStart(std::int64_t position);
  std::int64_t SelLength() const { return selLength_; }
  void SetSelLength(std::int64_t length);
  std::string SelText() const;
  // Replaces the selection in the insertion style and leaves the caret after it.
  void SetSelText(std::string_view text);
  void SetSelUnderline(bool underline);
  LogStyle InsertionStyle() const { return insertion_; }

  // Ctrl+A (1) selects everything; Ctrl+C (3) puts the selection on the
  // clipboard as plain text; other codes do nothing.
  void KeyPress(int charCode);

  // For views: single characters, lines, and text between two positions.
  char16_t CharAt(std::int64_t position) const { return cells_[static_cast<std::size_t>(position)].ch; }
  LogStyle StyleAt(std::int64_t position) const;
  std::int64_t LineStart(std::int64_t line) const;
  std::int64_t LineOf(std::int64_t position) const;
  std::string TextRange(std::int64_t from, std::int64_t to) const;

  // One observer at a time; nullptr detaches it.
  void SetObserver(ActivityLogObserver* observer) { observer_ = observer; }

 private:
  struct Cell {
    BgrColor color;
    char16_t ch;
    bool bold;
    bool underline;
  };

  void ApplyToSelection(const std::function<void(LogStyle&)>& change);
  // Replaces [from, from + count) with text in style; the caret is the caller's.
  void Replace(std::int64_t from, std::int64_t count, std::u16string_view text, LogStyle style);
  void RebuildLineStarts();
  void TrimToRowLimit();
  void PlaceCaret(std::int64_t position, std::int64_t length);

  Clipboard& clipboard_;
  RowCounter rowCounter_;
  ActivityLogObserver* observer_ = nullptr;
  std::deque<Cell> cells_;
  // Where each line starts, counted from the first character ever written, so
  // that removing the oldest line need not move the others; never empty.
  std::deque<std::int64_t> lineStarts_{0};
  std::int64_t removed_ = 0;  // characters removed from the front so far
  std::int64_t caret_ = 0;
  std::int64_t selLength_ = 0;
  LogStyle insertion_;
};

}  // namespace tokeiro
