#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock_setter.h"
#include "platform/host_resolver.h"
#include "platform/utc_clock.h"
#include "settings/client_settings.h"
#include "sync/activity_log.h"
#include "sync/exchange_end.h"
#include "sync/sync_view.h"
#include "sync/timer.h"
#include "sync/udp_transport.h"

namespace tokeiro {

struct SyncDependencies {
  ClientSettings& settings;
  SyncView& view;
  ActivityLog& log;
  ExchangeEnd& exchangeEnd;
  Timer& minuteTimer;   // tmrTimer
  Timer& exitTimer;     // tmrEnd
  Timer& replyTimeout;  // one-shot wait for the reply, monotonic
  UdpTransport& socket;
  HostResolver& resolver;
  UtcClock& clock;
  ClockSetter& setter;
};

// The connect action, the time request and the reply evaluation.
class SyncEngine {
 public:
  explicit SyncEngine(SyncDependencies deps);
  ~SyncEngine();
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  // lblStop click, start-up with connect-at-start-up, the countdown reaching zero.
  void ConnectAction();
  // Closes the socket when open (start-up step and shutdown).
  void ResetSocket();
  // The window is closing: a pending request and a pending clock set are abandoned.
  void Shutdown();

  const std::string& requestPort() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tokeiro
