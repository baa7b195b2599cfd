// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/label_button.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include "widgets/accessible_interfaces.h"
#include "widgets/colors.h"

namespace tokeiro {

LabelButton::LabelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  InstallAccessibleInterfaces();
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::TabFocus);
}

void LabelButton::SetBackColor(BgrColor bgr) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorFromBgr(bgr));
  setPalette(colours);
}

void LabelButton::NameByAction(const QString& action) { actionName_ = action; }

void LabelButton::SetCaption(const QString& caption) {
  if (caption == text()) return;
  setText(caption);
  if (actionName_.isEmpty()) return;  // QLabel announces the new name itself
  QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

void LabelButton::Press() { emit Clicked(); }

void LabelButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  event->accept();
  emit MouseDown(event->button());
}

void LabelButton::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  emit MouseMove(event->buttons());
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool click =
      event->button() == Qt::LeftButton && leftPressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) leftPressed_ = false;
  emit MouseUp(event->button());
  if (click) emit Clicked();
}

void LabelButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      if (!event->isAutoRepeat()) Press();
      return;
    case Qt::Key_Space:
      event->accept();
      if (!event->isAutoRepeat()) spacePressed_ = true;
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void LabelButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) {
    QLabel::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat() || !spacePressed_) return;
  spacePressed_ = false;
  Press();
}

void LabelButton::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void LabelButton::focusOutEvent(QFocusEvent* event) {
  // A Space released elsewhere presses nothing.
  spacePressed_ = false;
  QLabel::focusOutEvent(event);
  update();
}

void LabelButton::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // Windows' focus rectangle: every other pixel, one pixel inside the border.
  QPainter painter(this);
  QPen dots(palette().color(QPalette::WindowText), 0, Qt::CustomDashLine);
  dots.setDashPattern({1, 1});
  painter.setPen(dots);
  painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
}

}  // namespace tokeiro
