// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tokeiro {

// Whether another time service keeps the system clock in step; it would refuse
// or undo this program's corrections.
class TimeServiceStatus {
 public:
  virtual ~TimeServiceStatus() = default;
  // True when automatic synchronisation is on; false when it is off or unknown.
  virtual bool AutomaticSyncActive() = 0;
};

}  // namespace tokeiro
