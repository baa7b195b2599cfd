// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <utility>

#include "sync/exchange_end.h"

namespace tokeiro::testing {

// Counts ScheduleNext and CancelSchedule; ScheduleNext optionally does what
// the test needs it to do (for example set the labels as the real schedule
// step would).
class FakeExchangeEnd : public ExchangeEnd {
 public:
  void ScheduleNext() override {
    ++count_;
    if (onSchedule_) onSchedule_();
  }
  void CancelSchedule() override { ++cancels_; }
  void OnSchedule(std::function<void()> action) { onSchedule_ = std::move(action); }
  int count() const { return count_; }
  int cancels() const { return cancels_; }

 private:
  std::function<void()> onSchedule_;
  int count_ = 0;
  int cancels_ = 0;
};

}  // namespace tokeiro::testing
