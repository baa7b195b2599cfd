// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tokeiro {

// What a D-Bus error from systemd-timedated's SetTime means for the user.
struct TimedatedRefusal {
  std::string reason;                 // UTF-8, the "理由: " line of the entry
  bool authorisationRefused = false;  // polkit said no, or the user cancelled the prompt
  bool serviceUnreachable = false;    // timedated never saw the request
};

TimedatedRefusal TimedatedRefusalFor(std::string_view errorName, std::string_view errorMessage);

// Neither the system bus nor systemd-timedated can be reached.
std::string NoTimeServiceReason();

}  // namespace tokeiro
