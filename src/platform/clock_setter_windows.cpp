// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <cstdint>
#include <memory>

#include "platform/clock_set_advice.h"
#include "platform/clock_setter.h"
#include "platform/system_message_windows.h"
#include "platform/system_time.h"
#include "platform/system_time_privilege_windows.h"

namespace tokeiro {
namespace {

static_assert(kWin32AccessDenied == ERROR_ACCESS_DENIED);
static_assert(kWin32PrivilegeNotHeld == ERROR_PRIVILEGE_NOT_HELD);

// SetSystemTime takes the absolute UTC time; the step is implied, so
// correctionTicks is not needed.
class SystemClockSetter : public ClockSetter {
 public:
  void Request(const SYSTEMTIME& corrected, std::int64_t /*correctionTicks*/, Completion done) override {
    ClockSetResult result;
    const SystemTimePrivilege privilege;
    if (::SetSystemTime(&corrected)) {
      result.accepted = true;
    } else {
      // Without the privilege: ERROR_PRIVILEGE_NOT_HELD, in the user's language.
      // Not marked lacksPrivilege: Windows has no second setter to turn to.
      const DWORD error = ::GetLastError();
      result.reason = SystemMessage(error);
      result.advice = WindowsClockSetAdvice(error);
    }
    if (done) done(result);
  }
};

}  // namespace

std::unique_ptr<ClockSetter> MakeSystemClockSetter() { return std::make_unique<SystemClockSetter>(); }

}  // namespace tokeiro
