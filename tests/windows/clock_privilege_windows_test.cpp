// What the real clock setter relies on, without the setter: no test may link
// it, since Wine passes SetSystemTime on to this machine's clock.
#include <gtest/gtest.h>

#include <string>

#include "platform/system_message_windows.h"
#include "platform/system_time_privilege_windows.h"

namespace tokeiro {
namespace {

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
