// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "fake_exchange_end.h"
#include "fake_host_resolver.h"
#include "fake_sync_view.h"
#include "fake_timer.h"
#include "fake_udp_transport.h"
#include "fake_utc_clock.h"
#include "recording_activity_log.h"
#include "recording_clock_setter.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"

namespace tokeiro::testing {

// A SyncEngine on fakes of everything it uses, wired as the main window wires
// it. MakeEngine once the settings and fakes are as the case needs them.
struct EngineOnFakes {
  // What the engine and its parts work on, with `clockSetter` to set the clock.
  SyncDependencies Dependencies(ClockSetter& clockSetter) {
    return {settings, view, status, log, end, replyTimeout, socket, resolver, clock, clockSetter};
  }
  // The engine on these fakes; `clockSetter` is the recording `setter` or one
  // of the case's own.
  std::unique_ptr<SyncEngine> MakeEngine(ClockSetter& clockSetter) {
    return std::make_unique<SyncEngine>(Dependencies(clockSetter));
  }

  ClientSettings settings = DefaultClientSettings();
  FakeSyncView view;
  SyncStatus status{view};
  RecordingActivityLog log;
  FakeExchangeEnd end;
  FakeTimer replyTimeout;
  FakeUdpTransport socket;
  FakeHostResolver resolver;
  FakeUtcClock clock;
  RecordingClockSetter setter;
  std::unique_ptr<SyncEngine> engine;
};

}  // namespace tokeiro::testing
