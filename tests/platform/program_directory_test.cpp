// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/program_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "scratch_directory.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramDirectory, IsTheExecutablesDirectory) {
  const fs::path directory = ExecutableDirectory();
  EXPECT_TRUE(fs::exists(directory / "tokeiro_profile_file_test"));
}

TEST(ProgramDirectory, UsesAWritableExecutableDirectory) {
  ScratchDirectory dir;
  EXPECT_EQ(ProgramDirectoryFor(dir.path(), dir / "user" / "tokeiro"), dir.path());
  EXPECT_FALSE(fs::exists(dir / "user"));
}

TEST(ProgramDirectory, FallsBackToTheUsersDirectoryAndCreatesIt) {
  ScratchDirectory dir;
  const fs::path user = dir / "config" / "tokeiro";
  EXPECT_EQ(ProgramDirectoryFor(dir / "missing", user), user);
  EXPECT_TRUE(fs::is_directory(user));
  EXPECT_EQ(ProgramDirectoryFor("", user), user);
}

TEST(ProgramDirectory, FallsBackWhenTheExecutableDirectoryIsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write everywhere";
  ScratchDirectory dir;
  fs::create_directory(dir / "installed");
  fs::permissions(dir / "installed", static_cast<fs::perms>(0555));
  EXPECT_EQ(ProgramDirectoryFor(dir / "installed", dir / "user"), dir / "user");
  fs::permissions(dir / "installed", static_cast<fs::perms>(0755));
}

TEST(ProgramDirectory, TheUsersDirectoryFollowsXdgConfigHome) {
  {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(UserSettingsDirectory(), fs::path("/somewhere/config/tokeiro"));
  }
  ScopedEnvironment home("HOME", "/home/someone");
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    ScopedEnvironment unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(UserSettingsDirectory(), fs::path("/home/someone/.config/tokeiro"));
  }
}

}  // namespace
}  // namespace tokeiro
