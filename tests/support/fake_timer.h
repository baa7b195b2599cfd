// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <utility>

#include "platform/timer.h"

namespace tokeiro::testing {

// A timer that fires only when the test says so.
class FakeTimer : public Timer {
 public:
  void Arm(int intervalMs) override {
    interval_ = intervalMs;
    armed_ = true;
    ++armCount_;
  }
  void Stop() override {
    armed_ = false;
    interval_ = 0;
  }
  bool IsArmed() const override { return armed_; }
  int IntervalMs() const override { return interval_; }
  void SetHandler(std::function<void()> onTimeout) override { handler_ = std::move(onTimeout); }

  // Delivers one timeout, as the event loop would, if the timer is armed.
  bool Fire() {
    if (!armed_ || !handler_) return false;
    handler_();
    return true;
  }
  int armCount() const { return armCount_; }

 private:
  std::function<void()> handler_;
  int interval_ = 0;
  bool armed_ = false;
  int armCount_ = 0;
};

}  // namespace tokeiro::testing
