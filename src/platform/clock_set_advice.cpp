// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/clock_set_advice.h"

namespace tokeiro {

std::string WindowsClockSetAdvice(std::uint32_t error) {
  if (error != kWin32AccessDenied && error != kWin32PrivilegeNotHeld) return {};
  // Three lines, each well within the log's width, which does not wrap.
  return "時刻を設定するには、管理者として実行するか、\n"
         "インストーラで「ログオン時に起動」を選んで\n"
         "入れ直してください。";
}

}  // namespace tokeiro
