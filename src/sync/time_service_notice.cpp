// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/time_service_notice.h"

namespace tokeiro {

void NoteRunningTimeService(TimeServiceStatus& status, ActivityLog& log) {
  if (status.AutomaticSyncActive()) log.WriteLog(kRunningTimeServiceNotice, LogKind::kNotice);
}

}  // namespace tokeiro
