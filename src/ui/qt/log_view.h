// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <cstdint>

#include "ui/activity_log_model.h"

class QKeyEvent;
class QMimeData;
class QTextCursor;

namespace tokeiro {

class LogAnnouncer;

// txtLog: shows the activity log model, read-only, one row per line. It follows
// the model change by change (pieces appended at the end, oldest lines deleted)
// and keeps its selection and the model's the same.
class LogView final : public QPlainTextEdit, private ActivityLogObserver {
  Q_OBJECT

 public:
  // The model may go before or after the view.
  explicit LogView(ActivityLogModel& model, QWidget* parent = nullptr);
  ~LogView() override;
  LogView(const LogView&) = delete;
  LogView& operator=(const LogView&) = delete;

  // Document positions for model positions and back; a CR LF is one block break.
  int DocumentPosition(std::int64_t modelPosition) const;
  std::int64_t ModelPosition(int documentPosition) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Copying and dragging out of the log carry plain text with CR LF only.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void OnTailReplaced(std::int64_t from) override;
  void OnFrontRemoved(std::int64_t lines, std::int64_t chars) override;
  void OnReset() override;
  void OnSelectionChanged() override;
  void OnModelDestroyed() override;

  // Appends the model's text from position `from` on at the cursor.
  void AppendFrom(QTextCursor& cursor, std::int64_t from);
  void ShowModelSelection();
  void TakeSelectionIntoModel();

  ActivityLogModel* model_;
  LogAnnouncer* announcer_ = nullptr;  // a child
  bool followingModel_ = false;        // the document changes to follow the model
  bool leadingModel_ = false;          // the model takes over the view's selection
};

}  // namespace tokeiro
