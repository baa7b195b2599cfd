#include "platform/clock_set_advice.h"

namespace tokeiro {

std::string WindowsClockSetAdvice(std::uint32_t error) {
  if (error != kWin32AccessDenied && error != kWin32PrivilegeNotHeld) return {};
  return "時刻を設定するには、管理者として実行するか、インストーラで「ログオン時に起動」を選んで"
         "入れ直してください。";
}

}  // namespace tokeiro
