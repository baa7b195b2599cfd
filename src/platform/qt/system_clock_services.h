// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/clock_setter.h"
#include "platform/time_service_status.h"

namespace tokeiro {

// How the program sets the clock on this system, and whether it can tell that
// another time service runs. Only the program's executable links this.
class SystemClockServices {
 public:
  virtual ~SystemClockServices() = default;
  virtual ClockSetter& setter() = 0;
  // Null where the system offers nothing to ask.
  virtual TimeServiceStatus* timeService() = 0;
};

std::unique_ptr<SystemClockServices> MakeSystemClockServices();

}  // namespace tokeiro
