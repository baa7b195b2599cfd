#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_exchange_end.h"
#include "fake_sync_view.h"
#include "platform/host_resolver.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_udp_transport.h"
#include "platform/system_time.h"
#include "platform/utc_clock.h"
#include "qt_event_loop.h"
#include "recording_activity_log.h"
#include "recording_clock_setter.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"
#include "watched_transport.h"

namespace tokeiro::testing {

// The system clock, remembering every reading.
class WatchedUtcClock : public UtcClock {
 public:
  SYSTEMTIME Now() override {
    readings_.push_back(system_->Now());
    return readings_.back();
  }
  const std::vector<SYSTEMTIME>& readings() const { return readings_; }

 private:
  std::unique_ptr<UtcClock> system_ = MakeSystemUtcClock();
  std::vector<SYSTEMTIME> readings_;
};

// The recording setter, noting the last clock reading before each request.
class WatchingClockSetter : public ClockSetter {
 public:
  WatchingClockSetter(RecordingClockSetter& recorder, const WatchedUtcClock& clock)
      : recorder_(recorder), clock_(clock) {}
  void Request(const SYSTEMTIME& corrected, std::int64_t correctionTicks, Completion done) override {
    readingsBefore_.push_back(clock_.readings().size());
    recorder_.Request(corrected, correctionTicks, std::move(done));
  }
  void CancelPending() override { recorder_.CancelPending(); }
  const std::vector<std::size_t>& readingsBefore() const { return readingsBefore_; }

 private:
  RecordingClockSetter& recorder_;
  const WatchedUtcClock& clock_;
  std::vector<std::size_t> readingsBefore_;
};

// The engine on its real socket, timer, resolver and the system clock, with
// only the view, the log, the schedule step and the setter faked;
// pointed at 127.0.0.1:port with the first-run settings.
struct EngineOnRealSocket {
  explicit EngineOnRealSocket(std::uint16_t port) : entry("127.0.0.1:" + std::to_string(port)) {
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
  std::unique_ptr<HostResolver> resolver = MakeSystemHostResolver();
  WatchedUtcClock clock;
  RecordingClockSetter recorder;
  WatchingClockSetter setter{recorder, clock};
  std::unique_ptr<SyncEngine> engine = std::make_unique<SyncEngine>(
      SyncDependencies{settings, view, status, log, end, replyTimeout, socket, *resolver, clock, setter});
};

}  // namespace tokeiro::testing
