// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/window_title.h"

namespace tokeiro {

std::string WindowTitle(int major, int minor, int revision) {
  return "Tokeiro - v" + std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision) +
         "β版";
}

}  // namespace tokeiro
