// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tokeiro {

// Main window fields shared by the schedule step and the resident timers.
struct ResidentState {
  bool formReady = false;        // false while the start-up sequence runs
  std::int32_t minutesLeft = 0;  // minutes until the next adjustment
};

}  // namespace tokeiro
