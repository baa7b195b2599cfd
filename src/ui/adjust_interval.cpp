// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/adjust_interval.h"

#include <optional>

#include "base/number_text.h"

namespace tokeiro {

AdjustIntervalUse UseAdjustInterval(const NumberSetting& adjustInterval) {
  const std::optional<double>& number = adjustInterval.number();
  if (!number) return {kFallbackIntervalMin, std::to_string(kFallbackIntervalMin)};
  const double whole = RoundHalfEven(*number);
  if (whole < 1) return {kFallbackIntervalMin, std::to_string(kFallbackIntervalMin)};
  if (whole > kMaxIntervalMin) return {kMaxIntervalMin, std::to_string(kMaxIntervalMin)};
  return {static_cast<std::int32_t>(whole), adjustInterval.text()};
}

}  // namespace tokeiro
