// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/settings_dialog_interval.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "base/number_text.h"

namespace tokeiro {
namespace {

inline constexpr const char* kIntervalDefault = "10";
inline constexpr double kIntervalUpStop = 30000;  // minutes
inline constexpr double kIntervalDownStop = 1;    // minutes

}  // namespace

std::string IntervalAfterFocusOut(const std::string& text) {
  const std::optional<double> minutes = ParseNumber(text);
  if (!minutes || *minutes < 1) return kIntervalDefault;
  const double rounded = RoundHalfEven(*minutes);
  if (rounded > std::numeric_limits<std::int32_t>::max()) return text;
  return NumberText(rounded);
}

std::string IntervalStepUp(const std::string& text) {
  const std::optional<double> minutes = ParseNumber(text);
  if (!minutes || !(*minutes < kIntervalUpStop)) return text;
  return NumberText(*minutes + 1);
}

std::string IntervalStepDown(const std::string& text) {
  const std::optional<double> minutes = ParseNumber(text);
  if (!minutes || !(*minutes > kIntervalDownStop)) return text;
  return NumberText(*minutes - 1);
}

}  // namespace tokeiro
