// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <functional>

#include "platform/timer.h"

namespace tokeiro {

// A Timer on QTimer, delivered by the event loop of the thread that made it.
class QtTimer : public Timer {
 public:
  enum class Shots { kRepeating, kSingle };

  // Precise by default: a coarse QTimer may be late by 5 %, 3 s a minute.
  explicit QtTimer(Shots shots = Shots::kRepeating, Qt::TimerType type = Qt::PreciseTimer);
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  void Arm(int intervalMs) override;
  void Stop() override;
  bool IsArmed() const override;
  int IntervalMs() const override;
  void SetHandler(std::function<void()> onTimeout) override;

 private:
  void OnTimeout();

  QTimer timer_;
  std::function<void()> onTimeout_;
};

}  // namespace tokeiro
