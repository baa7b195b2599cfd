// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <QDBusConnection>

#include "platform/fallback_clock_setter.h"
#include "platform/qt/system_clock_services.h"
#include "platform/qt/timedated_clock_setter.h"
#include "platform/qt/timedated_time_service.h"

namespace tokeiro {
namespace {

// clock_settime when privileged; an ordinary user goes through
// systemd-timedated, which asks polkit.
class LinuxClockServices final : public SystemClockServices {
 public:
  LinuxClockServices()
      : settime_(MakeSystemClockSetter()),
        timedated_(QDBusConnection::systemBus()),
        setter_(*settime_, timedated_),
        timeService_(QDBusConnection::systemBus()) {}

  ClockSetter& setter() override { return setter_; }
  TimeServiceStatus* timeService() override { return &timeService_; }

 private:
  std::unique_ptr<ClockSetter> settime_;
  TimedatedClockSetter timedated_;
  FallbackClockSetter setter_;
  TimedatedTimeServiceStatus timeService_;
};

}  // namespace

std::unique_ptr<SystemClockServices> MakeSystemClockServices() {
  return std::make_unique<LinuxClockServices>();
}

}  // namespace tokeiro
