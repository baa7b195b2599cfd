// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tokeiro {

// The local date and time a number of minutes from now, as the announcement
// line of the next adjustment writes it (UTF-8).
class DueTimeSource {
 public:
  virtual ~DueTimeSource() = default;
  // minutes: from now, positive is later.
  virtual std::string DueTimeAfterMinutes(std::int32_t minutes) = 0;
};

}  // namespace tokeiro
