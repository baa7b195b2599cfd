// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "base/bgr_color.h"

namespace tokeiro {

// Back colours of the main window's three label buttons (lblStop, lblSet, lblEnd).
class MainLabelButtonColors {
 public:
  static constexpr int kCount = 3;
  explicit MainLabelButtonColors(BgrColor initial) { backs_.fill(initial); }

  void MouseDown(int button) { backs_.at(button) = kLabelButtonPressed; }
  // Moving over a button lights it and clears the other two, also while held down.
  void MouseMove(int button) {
    backs_.fill(kLabelButtonWhite);
    backs_.at(button) = kLabelButtonHover;
  }
  void MouseUp() { backs_.fill(kLabelButtonWhite); }
  // The window surface and lblState.
  void SurfaceMove() { backs_.fill(kLabelButtonWhite); }

  BgrColor Back(int button) const { return backs_.at(button); }

 private:
  std::array<BgrColor, kCount> backs_{};
};

}  // namespace tokeiro
