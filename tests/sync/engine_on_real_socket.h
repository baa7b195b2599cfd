// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_exchange_end.h"
#include "fake_sync_view.h"
#include "platform/host_resolver.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_udp_transport.h"
#include "platform/timer.h"
#include "platform/utc_clock.h"
#include "qt_event_loop.h"
#include "recording_activity_log.h"
#include "recording_clock_setter.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "sync/nts_dependencies.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"
#include "watched_transport.h"
#include "watched_utc_clock.h"
#include "watching_clock_setter.h"

namespace tokeiro::testing {

// What a case puts in place of the parts of EngineOnRealSocket; null keeps the rig's.
struct RealSocketEngineParts {
  Timer* replyTimeout = nullptr;
  HostResolver* resolver = nullptr;
  UtcClock* clock = nullptr;
  NtsDependencies nts;
};

// The engine on its real socket, timer, resolver and the system clock, with
// only the view, the log, the schedule step and the setter faked; pointed at
// 127.0.0.1:port, or at `entry`, with the first-run settings. A case may put
// parts of its own in place of the reply wait, the resolver and the clock,
// and give the engine what "nts://" entries need.
struct EngineOnRealSocket {
  using Parts = RealSocketEngineParts;

  explicit EngineOnRealSocket(std::uint16_t port, const Parts& parts = {})
      : EngineOnRealSocket("127.0.0.1:" + std::to_string(port), parts) {}
  explicit EngineOnRealSocket(std::string serverEntry, const Parts& parts = {})
      : entry(std::move(serverEntry)),
        systemResolver(parts.resolver != nullptr ? nullptr : MakeSystemHostResolver()),
        engine(std::make_unique<SyncEngine>(
            SyncDependencies{settings, view, status, log, end,
                             parts.replyTimeout != nullptr ? *parts.replyTimeout : replyTimeout, socket,
                             parts.resolver != nullptr ? *parts.resolver : *systemResolver,
                             parts.clock != nullptr ? *parts.clock : clock, setter},
            parts.nts)) {
    settings.serverList = {entry};
    view.SetServerEditText(entry);
  }

  // One connect action, then events until the exchange ends; false when it
  // has not ended after limitMs (ms).
  bool RunExchange(int limitMs = 30000) {
    engine->ConnectAction();
    return RunEventsUntil([&] { return end.count() > 0; }, limitMs);
  }

  std::string LogText() const {
    std::string text;
    for (const std::string& line : log.TextLines()) text += line + "\n";
    return text;
  }

  QCoreApplication& application = TestApplication();  // before the Qt timer and socket
  std::string entry;
  ClientSettings settings = DefaultClientSettings();
  FakeSyncView view;
  SyncStatus status{view};
  RecordingActivityLog log;
  FakeExchangeEnd end;
  QtTimer replyTimeout{QtTimer::Shots::kSingle};
  QtUdpTransport udp;
  WatchedTransport socket{udp};
  std::unique_ptr<HostResolver> systemResolver;  // none when the case gives its own
  WatchedUtcClock clock;
  RecordingClockSetter recorder;
  WatchingClockSetter setter{recorder, clock};
  std::unique_ptr<SyncEngine> engine;
};

}  // namespace tokeiro::testing
