// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The line a refused set on Windows adds after the system's message. Pure
// code, so it runs here and in the Windows build alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/clock_set_advice.h"

namespace tokeiro {
namespace {

TEST(WindowsClockSetAdviceTest, OnlyALackOfTheRightGetsAdvice) {
  struct Case {
    std::uint32_t error;
    bool advised;
  };
  const Case cases[] = {
      {kWin32PrivilegeNotHeld, true},
      {kWin32AccessDenied, true},
      {0, false},     // ERROR_SUCCESS
      {87, false},    // ERROR_INVALID_PARAMETER: a bad time, elevation would not help
      {1300, false},  // ERROR_NOT_ALL_ASSIGNED: what AdjustTokenPrivileges leaves, not SetSystemTime
      {1313, false},  // ERROR_NO_SUCH_PRIVILEGE
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!WindowsClockSetAdvice(c.error).empty(), c.advised) << "error " << c.error;
  }
}

// The installer's page names the choice "ログオン時に起動" in the same words.
TEST(WindowsClockSetAdviceTest, NamesBothWaysToTheRight) {
  const std::string advice = WindowsClockSetAdvice(kWin32PrivilegeNotHeld);
  EXPECT_NE(advice.find("管理者として実行"), std::string::npos) << advice;
  EXPECT_NE(advice.find("「ログオン時に起動」"), std::string::npos) << advice;
  EXPECT_EQ(advice,
            "時刻を設定するには、管理者として実行するか、\n"
            "インストーラで「ログオン時に起動」を選んで\n"
            "入れ直してください。")
      << "the same words in three log lines (their width: LogViewFont)";
  EXPECT_EQ(advice.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace tokeiro
