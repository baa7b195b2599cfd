// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "sync/nts_dependencies.h"
#include "sync/sync_dependencies.h"

namespace tokeiro {

// The connect action, the time request and the reply evaluation. Takes over
// the arrival handler of the socket and the handler of replyTimeout.
class SyncEngine {
 public:
  explicit SyncEngine(SyncDependencies deps, NtsDependencies nts = {});
  ~SyncEngine();
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  // lblStop click, start-up with connect-at-start-up, the countdown reaching
  // zero. Each is one guarded step: callers need no guard of their own.
  void ConnectAction() noexcept;
  // Closes the socket when open (start-up step and shutdown).
  void ResetSocket() noexcept;
  // The window is closing: a pending request and a pending clock set are
  // abandoned, and every later event is ignored.
  void Shutdown();

  // Destination port text of the last request; an entry's own port replaces serverPort.
  const std::string& requestPort() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tokeiro
