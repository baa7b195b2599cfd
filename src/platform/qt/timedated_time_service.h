// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <utility>

#include "platform/time_service_status.h"

namespace tokeiro {

// Reads systemd-timedated's NTP property: whether the desktop's automatic
// time synchronisation is on.
class TimedatedTimeServiceStatus : public TimeServiceStatus {
 public:
  explicit TimedatedTimeServiceStatus(QDBusConnection bus) : bus_(std::move(bus)) {}

  // Waits for the answer, at most a few seconds.
  bool AutomaticSyncActive() override;

 private:
  QDBusConnection bus_;
};

}  // namespace tokeiro
