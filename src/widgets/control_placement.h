// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

class QWidget;

namespace tokeiro {

// Where one control of a form stands, relative to the widget named `parent`
// (the form itself, its client area or a frame on it).
struct ControlPlacement {
  const char* name;  // the control's objectName
  int left;          // twips
  int top;           // twips
  int width;         // twips
  int height;        // twips
  const char* parent;
  // Only the position holds: the control then takes the size of its text.
  bool sizedToText = false;
};

// Puts each row's control, a direct child of its parent, at the row's place
// converted to pixels. A row whose parent or control does not exist is
// skipped and reported: a warning on stderr names it, and it is returned
// ("parent/name"), in table order.
std::vector<std::string> PlaceControls(QWidget& form, std::span<const ControlPlacement> rows,
                                       double twipsPerPixel);

}  // namespace tokeiro
