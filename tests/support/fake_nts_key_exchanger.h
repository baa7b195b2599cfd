// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/nts_key_exchanger.h"

namespace tokeiro::testing {

// A key exchange that ends when the test says so, with the outcome it hands.
class FakeNtsKeyExchanger : public NtsKeyExchanger {
 public:
  void Start(const NtsKeyExchangeTarget& target,
             std::function<void(const NtsKeyExchangeOutcome&)> done) override {
    starts_.push_back(target);
    done_ = std::move(done);
  }
  void Abort() override {
    ++aborts_;
    done_ = nullptr;
  }

  bool running() const { return static_cast<bool>(done_); }
  // Ends the running exchange as the driver would, from the event loop.
  void Finish(const NtsKeyExchangeOutcome& outcome) {
    std::function<void(const NtsKeyExchangeOutcome&)> done = std::move(done_);
    done_ = nullptr;
    if (done) done(outcome);
  }
  const std::vector<NtsKeyExchangeTarget>& starts() const { return starts_; }
  std::size_t aborts() const { return aborts_; }

 private:
  std::vector<NtsKeyExchangeTarget> starts_;
  std::function<void(const NtsKeyExchangeOutcome&)> done_;
  std::size_t aborts_ = 0;
};

}  // namespace tokeiro::testing
