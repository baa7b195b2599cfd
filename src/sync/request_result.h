// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

namespace tokeiro {

// What sending the time request came to: 1 or -1, as SendTimeRequest returns them.
enum class RequestResult {
  kSent = 1,     // the request is out, or the key exchange before it runs
  kFailed = -1,  // its line is written and ScheduleNext has run
};

}  // namespace tokeiro
