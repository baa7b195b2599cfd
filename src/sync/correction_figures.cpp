// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/correction_figures.h"

#include <cmath>
#include <optional>

#include "base/number_text.h"
#include "sync/log_number_format.h"

namespace tokeiro {

namespace {
constexpr double kTicksPerSecond = 1e7;
constexpr std::int64_t kTicksPer10000thSecond = 1000;
}  // namespace

float UserOffsetSec(const NumberSetting& offsetSec) {
  const std::optional<double>& value = offsetSec.number();
  if (!value || std::fabs(*value) > kMaxUserOffsetSec) return 0;
  return static_cast<float>(*value);
}

std::int64_t UserOffsetTicks(float userOffsetSec) {
  const double tenThousandths = RoundHalfEven(static_cast<double>(userOffsetSec) * 1e4);
  return static_cast<std::int64_t>(tenThousandths) * kTicksPer10000thSecond;
}

float RoundedSeconds(std::int64_t ticks) {
  const std::optional<double> seconds =
      ParseNumber(FormatDecimals(static_cast<double>(ticks) / kTicksPerSecond, 1, 3));
  return seconds ? static_cast<float>(*seconds) : 0.0f;
}

bool ResponseAccepted(float roundTripSec, const NumberSetting& allowedResponse) {
  const std::optional<double>& allowedMs = allowedResponse.number();
  if (!allowedMs) return true;
  const double roundTripMs = RoundHalfEven(static_cast<double>(roundTripSec) * 1000);
  return roundTripMs < *allowedMs;
}

bool ToleranceReached(float totalSec, const NumberSetting& toleranceMs) {
  const std::optional<double>& tolerance = toleranceMs.number();
  if (!tolerance) return true;
  const float totalMs = totalSec * 1000.0f;
  return std::fabs(totalMs) >= *tolerance;
}

CorrectionFigures ComputeFigures(const ClientSettings& settings, const SYSTEMTIME& arrival,
                                 const ReplyTimestamps& times) {
  CorrectionFigures figures;
  CorrectionEntry& entry = figures.entry;
  entry.offsetEnabled = settings.offsetEnabled == kYes;
  entry.userOffsetSec = entry.offsetEnabled ? UserOffsetSec(settings.offsetSec) : 0.0f;

  // The adjustment is subtracted from the corrected time: minus the user offset moves it later.
  const std::int64_t adjustmentTicks = -UserOffsetTicks(entry.userOffsetSec);
  const Correction correction =
      ComputeCorrection(arrival, times.t1, times.t2, times.t3, times.t4, adjustmentTicks);
  figures.corrected = correction.corrected;
  figures.correctionTicks = correction.offsetTicks - adjustmentTicks;

  entry.serverOffsetSec = RoundedSeconds(correction.offsetTicks);
  figures.roundTripSec = RoundedSeconds(correction.roundTripTicks);
  entry.totalSec = entry.serverOffsetSec + entry.userOffsetSec;

  figures.responseAccepted = ResponseAccepted(figures.roundTripSec, settings.allowedResponse);
  figures.toleranceReached = ToleranceReached(entry.totalSec, settings.toleranceMs);
  return figures;
}

}  // namespace tokeiro
