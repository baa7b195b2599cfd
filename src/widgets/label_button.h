// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QString>

#include "base/bgr_color.h"

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace tokeiro {

// A label used as a button: single-line border, centred caption, a hand
// pointer. It reports the mouse and leaves its colours to its owner, whose
// policy decides them; until the owner sets one, the back colour is the
// system's window background.
//
// From the keyboard it takes the focus by Tab only, so that a click never
// moves the focus; focused, it shows a dotted focus rectangle. Enter (on the
// press) and Space (on the release) run the click action alone, without the
// mouse signals; an auto-repeated key does nothing. Assistive technology sees
// a push button named by its caption, with a Press action.
class LabelButton : public QLabel {
  Q_OBJECT

 public:
  explicit LabelButton(const QString& caption, QWidget* parent = nullptr);

  void SetBackColor(BgrColor bgr);

  // Named by its action instead: the caption becomes the description, and a
  // new caption is announced as a changed description.
  void NameByAction(const QString& action);
  const QString& ActionName() const { return actionName_; }
  void SetCaption(const QString& caption);

  // The click action, as a key or assistive technology runs it.
  void Press();

 signals:
  void MouseDown(Qt::MouseButton button);
  // Also while a button is held after a press on the label, wherever the pointer is.
  void MouseMove(Qt::MouseButtons buttons);
  void MouseUp(Qt::MouseButton button);
  // Left button pressed and released on the label (after MouseUp), or Press.
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool leftPressed_ = false;
  bool spacePressed_ = false;
  QString actionName_;
};

}  // namespace tokeiro
