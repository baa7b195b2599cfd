// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/system_time.h"
#include "settings/client_settings.h"
#include "sync/ntp_timestamp.h"

namespace tokeiro {

// What the correction entry shows, in seconds, single precision as logged.
struct CorrectionEntry {
  bool offsetEnabled = false;
  float serverOffsetSec = 0;  // rounded to ms; positive: the local clock is behind the server
  float userOffsetSec = 0;    // 0 unless enabled; positive moves the clock later
  float totalSec = 0;         // server offset + user offset
};

// Everything one reply yields.
struct CorrectionFigures {
  CorrectionEntry entry;
  SYSTEMTIME corrected{};            // arrival + offset + user offset, truncated to ms
  std::int64_t correctionTicks = 0;  // 100 ns; positive moves the clock later
  float roundTripSec = 0;            // rounded to ms, server holding time included
  bool responseAccepted = false;     // round trip below allowedResponse
  bool toleranceReached = false;     // |total| at or above toleranceMs
  bool SetsClock() const { return responseAccepted && toleranceReached; }
};

struct ReplyTimestamps {
  NtpTimestamp t1, t2, t3, t4;  // origin, receive, transmit, arrival
};

CorrectionFigures ComputeFigures(const ClientSettings& settings, const SYSTEMTIME& arrival,
                                 const ReplyTimestamps& times);

// offsetSec in seconds as single precision; 0 when it holds no number or a
// magnitude above kMaxUserOffsetSec, which no calendar arithmetic survives.
inline constexpr double kMaxUserOffsetSec = 1e10;
float UserOffsetSec(const NumberSetting& offsetSec);
// The user offset rounded to four decimals, in 100-ns ticks.
std::int64_t UserOffsetTicks(float userOffsetSec);
// Ticks (100 ns) as seconds rounded to the millisecond the way the log shows them.
float RoundedSeconds(std::int64_t ticks);
// The round trip in whole ms below allowedResponse (ms), or the setting holds no number.
bool ResponseAccepted(float roundTripSec, const NumberSetting& allowedResponse);
// |total| in ms at or above toleranceMs, or the setting holds no number.
bool ToleranceReached(float totalSec, const NumberSetting& toleranceMs);

}  // namespace tokeiro
