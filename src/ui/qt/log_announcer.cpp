// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "ui/qt/log_announcer.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "base/step_guard.h"

namespace tokeiro {
namespace {

constexpr QChar kParagraphSeparator(0x2029);  // a block break in QTextCursor::selectedText

}  // namespace

LogAnnouncer::LogAnnouncer(QPlainTextEdit& log) : QObject(&log), log_(log) {
  // Qt's own text events come from the edit's text control, a private child;
  // only those are dropped.
  for (QObject* child : log_.children()) {
    if (qstrcmp(child->metaObject()->className(), "QPlainTextEditControl") == 0) {
      QObject::disconnect(log_.document(), SIGNAL(contentsChange(int, int, int)), child, nullptr);
    }
  }
  connect(log_.document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
    GuardStep([&] { OnContentsChange(from, removed, added); });
  });
}

void LogAnnouncer::OnContentsChange(int from, int removed, int added) {
  if (quiet_) {
    Announce();
    return;
  }
  QString inserted;
  if (added > 0) {
    QTextCursor cursor(log_.document());
    cursor.setPosition(from);
    // The document counts a last block break that is never text.
    cursor.setPosition(qMin(log_.document()->characterCount() - 1, from + added), QTextCursor::KeepAnchor);
    inserted = cursor.selectedText().replace(kParagraphSeparator, QLatin1Char('\n'));
  }
  const bool appends = removed == 0 && (pendingFrom_ < 0 || from == pendingFrom_ + pending_.size());
  if (appends) {
    if (inserted.isEmpty()) return;
    if (pendingFrom_ < 0) pendingFrom_ = from;
    pending_ += inserted;
    if (!queued_) {
      queued_ = true;
      QMetaObject::invokeMethod(
          this, [this] { GuardStep([&] { Announce(); }); }, Qt::QueuedConnection);
    }
    return;
  }
  Announce();
  const QString gone(removed, QLatin1Char(' '));  // the removed text is gone already
  if (added == 0) {
    QAccessibleTextRemoveEvent event(&log_, from, gone);
    QAccessible::updateAccessibility(&event);
  } else if (removed == 0) {
    QAccessibleTextInsertEvent event(&log_, from, inserted);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(&log_, from, gone, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

// One event a line, the line break included.
void LogAnnouncer::Announce() {
  queued_ = false;
  const QString text = pending_;
  int position = pendingFrom_;
  pending_.clear();
  pendingFrom_ = -1;
  qsizetype start = 0;
  while (start < text.size()) {
    const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    const qsizetype length = end < 0 ? text.size() - start : end + 1 - start;
    const QString line = text.mid(start, length);
    QAccessibleTextInsertEvent event(&log_, position, line);
    QAccessible::updateAccessibility(&event);
    emit LineAnnounced(position, line);
    position += static_cast<int>(length);
    start += length;
  }
}

}  // namespace tokeiro
