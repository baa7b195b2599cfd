// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/settings_dialog_colors.h"

#include "base/bgr_color.h"

namespace tokeiro {

DialogButtonColors ColorsForButtonEvent(DialogButton button, ButtonMouseEvent event) {
  DialogButtonColors colors;
  // Releasing shows the hover colour again, not white: the pointer is still over the button.
  colors[static_cast<std::size_t>(button)] =
      event == ButtonMouseEvent::kDown ? kLabelButtonPressed : kLabelButtonHover;
  return colors;
}

DialogButtonColors ColorsForAreaMove(DialogArea area) {
  DialogButtonColors colors;
  switch (area) {
    case DialogArea::kSurface:
      colors.fill(kLabelButtonWhite);
      break;
    case DialogArea::kFrame2:
    case DialogArea::kTxtServer:
      colors[static_cast<std::size_t>(DialogButton::kAdd)] = kLabelButtonWhite;
      colors[static_cast<std::size_t>(DialogButton::kEdit)] = kLabelButtonWhite;
      colors[static_cast<std::size_t>(DialogButton::kDel)] = kLabelButtonWhite;
      break;
    case DialogArea::kLstServer:
      break;
  }
  return colors;
}

}  // namespace tokeiro
