// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock_setter.h"
#include "platform/host_resolver.h"
#include "platform/timer.h"
#include "platform/udp_transport.h"
#include "platform/utc_clock.h"
#include "settings/client_settings.h"
#include "sync/activity_log.h"
#include "sync/exchange_end.h"
#include "sync/sync_status.h"
#include "sync/sync_view.h"

namespace tokeiro {

// What synchronisation uses of the main window and the system; the window owns all of it.
struct SyncDependencies {
  ClientSettings& settings;
  SyncView& view;
  SyncStatus& status;  // what lblState and lblStop show
  ActivityLog& log;
  ExchangeEnd& exchangeEnd;  // the schedule step, which owns tmrTimer and tmrEnd
  Timer& replyTimeout;       // one-shot wait for the reply, monotonic
  UdpTransport& socket;
  HostResolver& resolver;
  UtcClock& clock;
  ClockSetter& setter;
};

}  // namespace tokeiro
