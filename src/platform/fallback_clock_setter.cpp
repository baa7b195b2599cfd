// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/fallback_clock_setter.h"

#include <utility>

namespace tokeiro {

void FallbackClockSetter::Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks,
                                  Completion done) {
  first_.Request(corrected, correctionTicks,
                 [this, corrected, correctionTicks, done = std::move(done)](const ClockSetResult& result) {
                   if (result.accepted || !result.lacksPrivilege) {
                     if (done) done(result);
                     return;
                   }
                   // When the fallback could not even be asked, what kept the clock
                   // unchanged is the missing privilege, and that is what the user can fix.
                   fallback_.Request(
                       corrected, correctionTicks,
                       [privilegeRefusal = result, done](const ClockSetResult& answer) {
                         if (!done) return;
                         done(!answer.accepted && answer.serviceUnreachable ? privilegeRefusal : answer);
                       });
                 });
}

void FallbackClockSetter::CancelPending() {
  first_.CancelPending();
  fallback_.CancelPending();
}

}  // namespace tokeiro
