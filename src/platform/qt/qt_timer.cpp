// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/qt_timer.h"

#include <QObject>
#include <utility>

#include "base/step_guard.h"

namespace tokeiro {

QtTimer::QtTimer(Shots shots, Qt::TimerType type) {
  timer_.setSingleShot(shots == Shots::kSingle);
  timer_.setTimerType(type);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { OnTimeout(); });
}

void QtTimer::Arm(int intervalMs) {
  timer_.setInterval(intervalMs);
  timer_.start();
}

void QtTimer::Stop() {
  timer_.stop();
  timer_.setInterval(0);
}

bool QtTimer::IsArmed() const { return timer_.isActive(); }

int QtTimer::IntervalMs() const { return timer_.interval(); }

void QtTimer::SetHandler(std::function<void()> onTimeout) { onTimeout_ = std::move(onTimeout); }

void QtTimer::OnTimeout() {
  if (!onTimeout_) return;
  // The handler may replace itself; run the one that was set when the timer fired.
  const std::function<void()> handler = onTimeout_;
  // An exception must not unwind through Qt's event loop.
  GuardStep(handler);
}

}  // namespace tokeiro
