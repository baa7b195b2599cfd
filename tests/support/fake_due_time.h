// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/due_time.h"

namespace tokeiro::testing {

// Answers "<minutes>min" and remembers what it was asked.
class FakeDueTime : public DueTimeSource {
 public:
  std::string DueTimeAfterMinutes(std::int32_t minutes) override {
    requested.push_back(minutes);
    return std::to_string(minutes) + "min";
  }
  std::vector<std::int32_t> requested;
};

}  // namespace tokeiro::testing
