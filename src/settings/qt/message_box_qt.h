// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "settings/message_box.h"

class QWidget;

namespace tokeiro {

// QMessageBox::information over the given window: a transient of it, so the
// window manager stacks the box above it (also above an always-on-top window)
// and centres it there. Null only where no window asks.
class QtInformationBox : public InformationBox {
 public:
  explicit QtInformationBox(QWidget* parent) : parent_(parent) {}
  void Show(const std::string& text, const std::string& title) override;

 private:
  QWidget* parent_;
};

}  // namespace tokeiro
