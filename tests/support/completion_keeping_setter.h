// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>

#include "platform/clock_setter.h"

namespace tokeiro::testing {

// Keeps the completion of each request, cancelled or not, so that a test can
// deliver an answer after the engine has left the exchange or gone.
class CompletionKeepingSetter : public ClockSetter {
 public:
  void Request(const SYSTEMTIME&, std::int64_t, Completion done) override {
    ++requests;
    held = std::move(done);
  }
  void CancelPending() override { ++cancels; }
  Completion held;
  int requests = 0;
  int cancels = 0;
};

}  // namespace tokeiro::testing
