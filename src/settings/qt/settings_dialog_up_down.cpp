// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/qt/settings_dialog_up_down.h"

#include <QResizeEvent>
#include <QToolButton>

namespace tokeiro {
namespace {

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setFocusPolicy(Qt::NoFocus);
  // Held down, it keeps stepping like the system's up-down control.
  button->setAutoRepeat(true);
  return button;
}

}  // namespace

UpDownButtons::UpDownButtons(QWidget* parent)
    : QWidget(parent), up_(ArrowButton(Qt::UpArrow, this)), down_(ArrowButton(Qt::DownArrow, this)) {
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, &UpDownButtons::UpClicked);
  connect(down_, &QToolButton::clicked, this, &UpDownButtons::DownClicked);
}

void UpDownButtons::resizeEvent(QResizeEvent* event) {
  const int width = event->size().width();
  const int upHeight = event->size().height() / 2;
  up_->setGeometry(0, 0, width, upHeight);
  down_->setGeometry(0, upHeight, width, event->size().height() - upHeight);
  QWidget::resizeEvent(event);
}

}  // namespace tokeiro
