// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// What the real clock setter relies on, without the setter: no test may link
// it, since Wine passes SetSystemTime on to this machine's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_message_windows.h"
#include "platform/system_time_privilege_windows.h"

namespace tokeiro {
namespace {

// Whether SE_SYSTEMTIME_NAME is enabled in the process token now.
bool SystemTimePrivilegeEnabled() {
  LUID luid{};
  if (!::LookupPrivilegeValueW(nullptr, L"SeSystemtimePrivilege", &luid)) return false;
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  bool enabled = false;
  if (size > 0 && ::GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = privileges->Privileges[i];
      if (entry.Luid.LowPart == luid.LowPart && entry.Luid.HighPart == luid.HighPart) {
        enabled = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
      }
    }
  }
  ::CloseHandle(token);
  return enabled;
}

TEST(WindowsClockPrivilege, IsEnabledWhileHeldAndPutBackAfterwards) {
  const bool before = SystemTimePrivilegeEnabled();
  {
    const SystemTimePrivilege privilege;
    ASSERT_TRUE(privilege.enabled()) << SystemMessage(privilege.error());
    EXPECT_TRUE(SystemTimePrivilegeEnabled());
    {
      const SystemTimePrivilege again;
      EXPECT_TRUE(again.enabled());
    }
    EXPECT_TRUE(SystemTimePrivilegeEnabled());  // the inner one found it enabled
  }
  EXPECT_EQ(SystemTimePrivilegeEnabled(), before);
}

bool IsUtf8(const std::string& text) {
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                               nullptr, 0) > 0;
}

TEST(WindowsSystemMessage, IsTheSystemsTextInUtf8WithoutItsLineEnding) {
  for (const DWORD error : {DWORD{ERROR_PRIVILEGE_NOT_HELD}, DWORD{ERROR_ACCESS_DENIED}}) {
    const std::string text = SystemMessage(error);
    SCOPED_TRACE(text);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(IsUtf8(text));
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Windows error"), std::string::npos);
  }
  EXPECT_EQ(SystemMessage(0x2000FFFF), "Windows error 536936447");
}

}  // namespace
}  // namespace tokeiro
