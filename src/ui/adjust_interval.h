// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "settings/number_setting.h"

namespace tokeiro {

// Minutes counted when adjustInterval holds no number or rounds below 1: a
// countdown started below 1 never reaches exactly 0, so no adjustment would follow.
inline constexpr std::int32_t kFallbackIntervalMin = 10;
// minutesLeft is 32-bit; larger settings count this many minutes (about 4083 years).
inline constexpr std::int32_t kMaxIntervalMin = std::numeric_limits<std::int32_t>::max();

struct AdjustIntervalUse {
  std::int32_t minutes = kFallbackIntervalMin;  // start value of minutesLeft, >= 1
  std::string shownText;                        // what the announcement line shows before "分後"
};

// The one conversion of adjustInterval for the countdown and its announcement.
// The announcement keeps the stored text ("010", "2.5") unless the minutes had
// to be replaced (fallback or clamp); then it shows the minutes used.
AdjustIntervalUse UseAdjustInterval(const NumberSetting& adjustInterval);

}  // namespace tokeiro
