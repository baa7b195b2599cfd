#include "widgets/label_button.h"

#include <QMouseEvent>
#include <QPalette>

#include "widgets/colors.h"

namespace tokeiro {

LabelButton::LabelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
}

void LabelButton::SetBackColor(BgrColor bgr) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorFromBgr(bgr));
  setPalette(colours);
}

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

}  // namespace tokeiro
