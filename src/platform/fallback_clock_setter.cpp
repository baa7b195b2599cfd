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
                   fallback_.Request(corrected, correctionTicks, done);
                 });
}

void FallbackClockSetter::CancelPending() {
  first_.CancelPending();
  fallback_.CancelPending();
}

}  // namespace tokeiro
