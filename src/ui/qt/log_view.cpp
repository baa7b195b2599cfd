// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/log_view.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "base/step_guard.h"
#include "ui/qt/log_announcer.h"
#include "widgets/colors.h"
#include "widgets/japanese_font.h"

namespace tokeiro {
namespace {

QTextCharFormat FormatOf(const LogStyle& style) {
  QTextCharFormat format;
  format.setForeground(ColorFromBgr(style.color));
  format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
  format.setFontUnderline(style.underline);
  return format;
}

// The document breaks blocks at these; a CR or LF on its own still shows as a
// line break, but inside its block, so that blocks and lines stay one to one.
char16_t ShownUnit(char16_t unit) {
  switch (unit) {
    case u'\r':
    case u'\n':
    case 0x2029:  // paragraph separator
      return 0x2028;
    case 0xFDD0:  // the document's frame marks
    case 0xFDD1:
      return 0xFFFD;
    default:
      return unit;
  }
}

// The character code the key types: 1 for Ctrl+A, 3 for Ctrl+C.
int CharCode(const QKeyEvent& event) {
  if ((event.modifiers() & Qt::ControlModifier) != 0 && event.key() >= Qt::Key_A &&
      event.key() <= Qt::Key_Z) {
    return event.key() - Qt::Key_A + 1;
  }
  const QString text = event.text();
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

}  // namespace

LogView::LogView(ActivityLogModel& model, QWidget* parent) : QPlainTextEdit(parent), model_(&model) {
  setObjectName(QStringLiteral("txtLog"));
  setFont(JapaneseFont(kFixedGothic, 11.25));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  connect(this, &QPlainTextEdit::selectionChanged, this, &LogView::TakeSelectionIntoModel);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &LogView::TakeSelectionIntoModel);
  model_->SetObserver(this);
  OnReset();
  announcer_ = new LogAnnouncer(*this);
}

LogView::~LogView() {
  if (model_ != nullptr) model_->SetObserver(nullptr);
}

int LogView::DocumentPosition(std::int64_t modelPosition) const {
  if (model_ == nullptr) return 0;
  modelPosition = std::clamp<std::int64_t>(modelPosition, 0, model_->Length());
  const std::int64_t line = model_->LineOf(modelPosition);
  const std::int64_t start = model_->LineStart(line);
  const std::int64_t content =
      line + 1 < model_->LineCount() ? model_->LineStart(line + 1) - 2 - start : model_->Length() - start;
  // Each earlier CR LF is one block break; between CR and LF is the block's end.
  return static_cast<int>(start - line + std::min(modelPosition - start, content));
}

std::int64_t LogView::ModelPosition(int documentPosition) const {
  if (model_ == nullptr) return 0;
  const QTextBlock block = document()->findBlock(std::max(0, documentPosition));
  if (!block.isValid()) return model_->Length();
  const std::int64_t position =
      model_->LineStart(block.blockNumber()) + (documentPosition - block.position());
  return std::clamp<std::int64_t>(position, 0, model_->Length());
}

void LogView::keyPressEvent(QKeyEvent* event) {
  // The control handles the key as well, and first, as its own copy does.
  QPlainTextEdit::keyPressEvent(event);
  if (model_ == nullptr) return;
  try {
    // Ctrl+C replaces whatever the control put on the clipboard.
    model_->KeyPress(CharCode(*event));
  } catch (...) {
    // A failed key handling leaves the log as it was.
    ReportCaughtException();
  }
}

QMimeData* LogView::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  if (model_ != nullptr) {
    const QTextCursor cursor = textCursor();
    const std::string text =
        model_->TextRange(ModelPosition(cursor.selectionStart()), ModelPosition(cursor.selectionEnd()));
    data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  return data;
}

void LogView::OnTailReplaced(std::int64_t from) {
  followingModel_ = true;
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  const int shownFrom = DocumentPosition(from);
  if (cursor.position() > shownFrom) {
    cursor.setPosition(shownFrom, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  AppendFrom(cursor, from);
  followingModel_ = false;
}

void LogView::OnFrontRemoved(std::int64_t lines, std::int64_t chars) {
  followingModel_ = true;
  int end = static_cast<int>(chars);
  if (lines > 0) {
    const QTextBlock first = document()->findBlockByNumber(static_cast<int>(lines));
    end = first.isValid() ? first.position() : document()->characterCount() - 1;
  }
  // The viewport is not scrolled back and forth for the removal but drawn once,
  // afterwards, so the log need not be hidden meanwhile. Inside an edit block
  // the cursor lays out no line merely to place itself.
  const bool updates = viewport()->updatesEnabled();
  viewport()->setUpdatesEnabled(false);
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  cursor.endEditBlock();
  viewport()->setUpdatesEnabled(updates);
  followingModel_ = false;
}

void LogView::OnReset() {
  followingModel_ = true;
  if (announcer_ != nullptr) announcer_->SetQuiet(true);
  document()->clear();
  QTextCursor cursor(document());
  AppendFrom(cursor, 0);
  if (announcer_ != nullptr) announcer_->SetQuiet(false);
  followingModel_ = false;
  ShowModelSelection();
}

void LogView::OnSelectionChanged() {
  if (!leadingModel_) ShowModelSelection();
}

void LogView::OnModelDestroyed() { model_ = nullptr; }

void LogView::AppendFrom(QTextCursor& cursor, std::int64_t from) {
  if (model_ == nullptr) return;
  const std::int64_t end = model_->Length();
  QString run;
  LogStyle runStyle;
  const auto flush = [&] {
    if (run.isEmpty()) return;
    cursor.insertText(run, FormatOf(runStyle));
    run.clear();
  };
  for (std::int64_t i = from; i < end; ++i) {
    const char16_t unit = model_->CharAt(i);
    const LogStyle style = model_->StyleAt(i);
    if (unit == u'\r' && i + 1 < end && model_->CharAt(i + 1) == u'\n') {
      flush();
      cursor.insertBlock(QTextBlockFormat(), FormatOf(style));
      ++i;
      continue;
    }
    if (!run.isEmpty() && !(style == runStyle)) flush();
    runStyle = style;
    run.append(QChar(ShownUnit(unit)));
  }
  flush();
}

void LogView::ShowModelSelection() {
  if (model_ == nullptr) return;
  followingModel_ = true;
  QTextCursor cursor(document());
  cursor.setPosition(DocumentPosition(model_->SelStart()));
  cursor.setPosition(DocumentPosition(model_->SelStart() + model_->SelLength()), QTextCursor::KeepAnchor);
  setTextCursor(cursor);  // scrolls it into sight
  followingModel_ = false;
}

void LogView::TakeSelectionIntoModel() {
  if (followingModel_ || model_ == nullptr) return;
  const QTextCursor cursor = textCursor();
  const std::int64_t start = ModelPosition(cursor.selectionStart());
  const std::int64_t length = ModelPosition(cursor.selectionEnd()) - start;
  if (start == model_->SelStart() && length == model_->SelLength()) return;
  leadingModel_ = true;
  model_->SetSelStart(start);
  model_->SetSelLength(length);
  leadingModel_ = false;
}

}  // namespace tokeiro
