// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/system_time.h"

namespace tokeiro {

// Reads the system clock as UTC with millisecond resolution.
class UtcClock {
 public:
  virtual ~UtcClock() = default;
  virtual SYSTEMTIME Now() = 0;
};

std::unique_ptr<UtcClock> MakeSystemUtcClock();

}  // namespace tokeiro
