// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/system_clock_services.h"

namespace tokeiro {
namespace {

// SetSystemTime with the process's own privilege; Windows reports its refusal itself.
class WindowsClockServices final : public SystemClockServices {
 public:
  WindowsClockServices() : setter_(MakeSystemClockSetter()) {}

  ClockSetter& setter() override { return *setter_; }
  TimeServiceStatus* timeService() override { return nullptr; }

 private:
  std::unique_ptr<ClockSetter> setter_;
};

}  // namespace

std::unique_ptr<SystemClockServices> MakeSystemClockServices() {
  return std::make_unique<WindowsClockServices>();
}

}  // namespace tokeiro
