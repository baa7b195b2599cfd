// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The server offset as the program's engine measures it, with its real socket
// and its clock reader, against a time server on 127.0.0.1. Prints one line per
// exchange: the measured offset in seconds (positive: the server's clock is
// ahead of this machine's), or "lost" when no clock set was asked for.
// Usage: tokeiro_engine_accuracy PORT COUNT
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fake_exchange_end.h"
#include "fake_sync_view.h"
#include "platform/host_resolver.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_udp_transport.h"
#include "platform/utc_clock.h"
#include "qt_event_loop.h"
#include "recording_activity_log.h"
#include "recording_clock_setter.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PORT COUNT\n", argv[0]);
    return 2;
  }
  const std::string entry = std::string("127.0.0.1:") + argv[1];
  const int count = std::atoi(argv[2]);
  QCoreApplication app(argc, argv);
  using namespace tokeiro;

  ClientSettings settings = DefaultClientSettings();
  settings.toleranceMs = "0";  // ms: every offset, 0 included, asks for a clock set
  settings.serverList = {entry};

  testing::FakeSyncView view;
  view.SetServerEditText(entry);
  SyncStatus status(view);
  testing::RecordingActivityLog log;
  testing::FakeExchangeEnd end;
  // As the schedule step does: the next connect action sends, not cancels.
  end.OnSchedule([&] { status.ShowStopped(); });
  QtTimer replyTimeout(QtTimer::Shots::kSingle);
  QtUdpTransport socket;
  const std::unique_ptr<HostResolver> resolver = MakeSystemHostResolver();
  const std::unique_ptr<UtcClock> clock = MakeSystemUtcClock();
  testing::RecordingClockSetter setter;
  SyncEngine engine(
      SyncDependencies{settings, view, status, log, end, replyTimeout, socket, *resolver, *clock, setter});

  for (int i = 0; i < count; ++i) {
    const int ends = end.count();
    const std::size_t sets = setter.calls().size();
    engine.ConnectAction();
    testing::RunEventsUntil([&] { return end.count() > ends; }, 5000);
    if (setter.calls().size() > sets) {
      std::printf("%.7f\n", static_cast<double>(setter.calls().back().correctionTicks) / 1e7);
    } else {
      std::printf("lost\n");
    }
  }
  return 0;
}
