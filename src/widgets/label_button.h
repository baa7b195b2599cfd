#pragma once

#include <QLabel>
#include <QString>

#include "base/bgr_color.h"

class QMouseEvent;

namespace tokeiro {

// A label used as a button: single-line border, centred caption, a hand
// pointer. It reports the mouse and leaves its colours to its owner, whose
// policy decides them; until the owner sets one, the back colour is the
// system's window background.
class LabelButton : public QLabel {
  Q_OBJECT

 public:
  explicit LabelButton(const QString& caption, QWidget* parent = nullptr);

  void SetBackColor(BgrColor bgr);

 signals:
  void MouseDown(Qt::MouseButton button);
  // Also while a button is held after a press on the label, wherever the pointer is.
  void MouseMove(Qt::MouseButtons buttons);
  void MouseUp(Qt::MouseButton button);
  // Left button pressed and released on the label; comes after MouseUp.
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool leftPressed_ = false;
};

}  // namespace tokeiro
