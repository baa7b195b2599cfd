// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Sessions of two exchanges each, as a resident session runs them: the
// program's engine with its real socket, the Qt driver of the key exchange
// and the system clock, against a time server on 127.0.0.1. Each session
// starts with a new engine and key exchanger, so that for an NTS entry its
// first exchange runs a key exchange and its second spends a kept cookie.
// Prints one line per exchange:
//   KEY_EXCHANGES OFFSET CONNECT_TO_SET
// KEY_EXCHANGES: key exchanges started during it; OFFSET: the correction
// asked for, s (positive: the server's clock is ahead of this machine's);
// CONNECT_TO_SET: ns on the monotonic clock from the connect action to the
// recording setter's call. "KEY_EXCHANGES lost" when no clock set was asked for.
// Usage: tokeiro_session_benchmark ENTRY CA_FILE SESSIONS
//   ENTRY: 127.0.0.1:PORT or nts://127.0.0.1:PORT; CA_FILE: "" for none.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "fake_exchange_end.h"
#include "fake_host_resolver.h"
#include "fake_sync_view.h"
#include "nts/openssl_packet_codec.h"
#include "nts/qt/qt_key_exchanger.h"
#include "platform/nts_key_exchanger.h"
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

namespace {

using namespace tokeiro;
using Monotonic = std::chrono::steady_clock;

// Notes the monotonic time of each call before the recording setter answers it.
class TimedClockSetter : public ClockSetter {
 public:
  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override {
    lastCall = Monotonic::now();
    recorder.Request(corrected, correctionTicks, std::move(done));
  }
  void CancelPending() override { recorder.CancelPending(); }

  testing::RecordingClockSetter recorder;
  Monotonic::time_point lastCall;
};

class CountingKeyExchanger : public NtsKeyExchanger {
 public:
  void Start(const NtsKeyExchangeTarget& target,
             std::function<void(const NtsKeyExchangeOutcome&)> done) override {
    ++starts;
    real_.Start(target, std::move(done));
  }
  void Abort() override { real_.Abort(); }
  int starts = 0;

 private:
  QtKeyExchanger real_;
};

// One resident session: nothing kept from an earlier one.
struct Session {
  explicit Session(const ClientSettings& base) : settings(base) {
    view.SetServerEditText(settings.serverList.front());
    // As the schedule step does: the next connect action sends, not cancels.
    end.OnSchedule([this] { status.ShowStopped(); });
  }

  ClientSettings settings;
  testing::FakeSyncView view;
  SyncStatus status{view};
  testing::RecordingActivityLog log;
  testing::FakeExchangeEnd end;
  QtTimer replyTimeout{QtTimer::Shots::kSingle};
  QtUdpTransport socket;
  testing::FakeHostResolver resolver;  // dotted addresses only: no name is ever resolved
  std::unique_ptr<UtcClock> clock = MakeSystemUtcClock();
  TimedClockSetter setter;
  CountingKeyExchanger keyExchanger;
  nts::OpenSslPacketCodec codec;
  SyncEngine engine{
      SyncDependencies{settings, view, status, log, end, replyTimeout, socket, resolver, *clock, setter},
      NtsDependencies{&keyExchanger, &codec}};
};

void RunExchange(Session& session) {
  const int ends = session.end.count();
  const int starts = session.keyExchanger.starts;
  const std::size_t sets = session.setter.recorder.calls().size();
  const Monotonic::time_point connect = Monotonic::now();
  session.engine.ConnectAction();
  testing::RunEventsUntil([&] { return session.end.count() > ends; }, 20000);  // ms
  const int keyExchanges = session.keyExchanger.starts - starts;
  if (session.setter.recorder.calls().size() == sets) {
    std::printf("%d lost\n", keyExchanges);
    return;
  }
  const auto connectToSet =
      std::chrono::duration_cast<std::chrono::nanoseconds>(session.setter.lastCall - connect);
  std::printf("%d %.7f %lld\n", keyExchanges,
              static_cast<double>(session.setter.recorder.calls().back().correctionTicks) / 1e7,
              static_cast<long long>(connectToSet.count()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ENTRY CA_FILE SESSIONS\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);
  ClientSettings settings = DefaultClientSettings();
  settings.toleranceMs = "0";  // ms: every offset, 0 included, asks for a clock set
  settings.serverList = {argv[1]};
  settings.ntsCaFile = argv[2];
  const int sessions = std::atoi(argv[3]);
  for (int i = 0; i < sessions; ++i) {
    Session session(settings);
    RunExchange(session);
    RunExchange(session);
    std::fflush(stdout);
  }
  return 0;
}
