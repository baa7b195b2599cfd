// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace tokeiro {

// What assistive technology hears of a read-only log: each new line once,
// whole, as the text-inserted event of the log, in place of the events Qt
// raises for every styled piece of it. Lines written in one go of the event
// loop are announced together, each as an event of its own, once control
// returns to the loop; other changes (lines removed at the front) are passed
// on as they come.
class LogAnnouncer : public QObject {
  Q_OBJECT

 public:
  explicit LogAnnouncer(QPlainTextEdit& log);

  // While the whole text is shown anew, nothing is new to the listener.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 signals:
  // Each line announced, where it starts in the document.
  void LineAnnounced(int position, const QString& line);

 private:
  void OnContentsChange(int from, int removed, int added);
  void Announce();

  QPlainTextEdit& log_;
  int pendingFrom_ = -1;  // document position of the text not yet announced
  QString pending_;
  bool queued_ = false;
  bool quiet_ = false;
};

}  // namespace tokeiro
