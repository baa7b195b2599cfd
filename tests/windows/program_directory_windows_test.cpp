// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/program_directory.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "scratch_directory.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::WriteBytes;

std::optional<std::wstring> Environment(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  if (length == 0 || length >= 1024) return std::nullopt;
  return std::wstring(value, length);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const wchar_t* value) : name_(name), old_(Environment(name)) {
    ::SetEnvironmentVariableW(name, value);
  }
  ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

bool IsEmptyDirectory(const fs::path& path) { return fs::is_directory(path) && fs::is_empty(path); }

TEST(WindowsProgramDirectory, IsTheModulesDirectory) {
  EXPECT_TRUE(fs::exists(ExecutableDirectory() / "tokeiro_windows_platform_test.exe"));
}

TEST(WindowsProgramDirectory, UsesAWritableExecutableDirectoryAndLeavesNothingThere) {
  ScratchDirectory dir;
  fs::create_directory(dir / "program");
  EXPECT_EQ(ProgramDirectoryFor(dir / "program", dir / "user"), dir / "program");
  EXPECT_TRUE(IsEmptyDirectory(dir / "program"));
  EXPECT_FALSE(fs::exists(dir / "user"));
}

TEST(WindowsProgramDirectory, FallsBackToTheUsersDirectoryAndCreatesIt) {
  ScratchDirectory dir;
  WriteBytes(dir / "a file", "");
  const fs::path user = dir / "AppData" / "Tokeiro";
  for (const fs::path& executableDirectory : {dir / "missing", dir / "a file", fs::path()}) {
    EXPECT_EQ(ProgramDirectoryFor(executableDirectory, user), user) << executableDirectory;
    EXPECT_TRUE(IsEmptyDirectory(user));
  }
}

TEST(WindowsProgramDirectory, TheUsersDirectoryIsInAppData) {
  {
    ScopedEnvironment appData(L"APPDATA", L"D:\\Profiles\\someone\\Roaming");
    EXPECT_EQ(UserSettingsDirectory(), fs::path(L"D:\\Profiles\\someone\\Roaming\\Tokeiro"));
  }
  // Without the variable the known folder answers, which is where it points.
  const std::optional<std::wstring> appData = Environment(L"APPDATA");
  ASSERT_TRUE(appData);
  const fs::path expected = fs::path(*appData) / L"Tokeiro";
  ScopedEnvironment unset(L"APPDATA", nullptr);
  EXPECT_EQ(UserSettingsDirectory(), expected);
}

}  // namespace
}  // namespace tokeiro
