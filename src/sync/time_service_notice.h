// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/time_service_status.h"
#include "sync/activity_log.h"

namespace tokeiro {

inline constexpr const char* kRunningTimeServiceNotice =
    "他の時刻同期サービスが動作中です。このプログラムの調整は拒否されるか、元に戻されます。";

// Writes kRunningTimeServiceNotice (olive) when another service keeps the clock in step.
void NoteRunningTimeService(TimeServiceStatus& status, ActivityLog& log);

}  // namespace tokeiro
