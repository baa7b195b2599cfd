// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

namespace tokeiro {

// The requests to end that come from outside the program's windows: on Linux
// SIGTERM (a desktop session, systemd, kill), SIGINT (Ctrl+C) and SIGHUP (the
// terminal went away). Each signal that arrives becomes one call of `onSignal`
// on the event loop, in the order they came, never inside the signal handler.
// A signal that was ignored when this was made (nohup, a background job of a
// script) stays ignored. The earlier handling of the signals comes back when it
// goes. At most one exists at a time; `onSignal` must not destroy it.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void(int signal)> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  class Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace tokeiro
