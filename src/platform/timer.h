// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace tokeiro {

// An interval timer delivered on the UI thread. Armed by setting the interval
// and enabling it; stopped by disabling it and setting the interval to 0.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void Arm(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool IsArmed() const = 0;
  virtual int IntervalMs() const = 0;
  virtual void SetHandler(std::function<void()> onTimeout) = 0;
};

}  // namespace tokeiro
