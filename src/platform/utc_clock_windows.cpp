// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <memory>

#include "platform/system_time.h"
#include "platform/utc_clock.h"

namespace tokeiro {
namespace {

class SystemUtcClock : public UtcClock {
 public:
  SYSTEMTIME Now() override {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return now;
  }
};

}  // namespace

std::unique_ptr<UtcClock> MakeSystemUtcClock() { return std::make_unique<SystemUtcClock>(); }

}  // namespace tokeiro
