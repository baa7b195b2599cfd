// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/late_set_messages.h"

#include <cmath>

#include "sync/activity_log.h"
#include "sync/log_number_format.h"

namespace tokeiro {

std::string LateSetAcceptedText(std::int64_t correctionTicks) {
  constexpr double kTicksPerSecond = 1e7;
  const std::string amount =
      FormatDecimals(std::fabs(static_cast<double>(correctionTicks) / kTicksPerSecond), 2, 3);
  return std::string("中断した接続の時刻設定が完了しました。") + kCrLf + "時刻を" + amount + "秒" +
         (correctionTicks < 0 ? "戻しました。" : "進めました。");
}

}  // namespace tokeiro
