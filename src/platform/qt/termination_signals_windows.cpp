// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Nothing to watch on Windows. The program is built for the GUI subsystem, so
// it has no console and gets no console control events (Ctrl+C, a closed
// console, logoff for console programs). What ends it from outside arrives as
// window messages that Qt handles: WM_ENDSESSION at the end of a session
// becomes aboutToQuit, and taskkill without /F sends WM_CLOSE. TerminateProcess
// (taskkill /F) is a forced end, as SIGKILL is on Linux.
#include "platform/qt/termination_signals.h"

namespace tokeiro {

class TerminationSignals::Watch {};

TerminationSignals::TerminationSignals(std::function<void(int signal)> /*onSignal*/) {}

TerminationSignals::~TerminationSignals() = default;

}  // namespace tokeiro
