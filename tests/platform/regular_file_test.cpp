// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// What counts as a regular file for the settings files, on real files of
// every kind; each read runs under a watchdog, since a FIFO or a device must
// not block it.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bound_socket.h"
#include "scratch_directory.h"
#include "watchdog.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::BoundSocket;
using testing::ExitCodeWithWatchdog;
using testing::ScratchDirectory;
using testing::WriteBytes;

struct KindCase {
  const char* kind;
  // Makes the entry in a fresh directory; the path to read.
  std::function<fs::path(const fs::path& dir)> make;
  FileAtPath expected;
  std::string bytes;  // for a regular file
};

constexpr std::size_t kSmallLimit = 64;

// An entry `f.ini` made by `make`.
std::function<fs::path(const fs::path&)> Entry(const std::function<void(const fs::path&)>& make) {
  return [make](const fs::path& dir) {
    make(dir / "f.ini");
    return dir / "f.ini";
  };
}
std::function<fs::path(const fs::path&)> LinkTo(const char* target) {
  return Entry([target](const fs::path& p) { fs::create_symlink(target, p); });
}

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsRead) {
  const KindCase cases[] = {
      {"nothing", Entry([](const fs::path&) {}), FileAtPath::kNothing, ""},
      {"a path through a file",
       [](const fs::path& dir) {
         WriteBytes(dir / "file", "");
         return dir / "file" / "f.ini";
       },
       FileAtPath::kNothing, ""},
      {"an empty file", Entry([](const fs::path& p) { WriteBytes(p, ""); }), FileAtPath::kRegularFile, ""},
      {"a file", Entry([](const fs::path& p) { WriteBytes(p, "[S]\r\nk=v\r\n"); }), FileAtPath::kRegularFile,
       "[S]\r\nk=v\r\n"},
      {"a file of the limit", Entry([](const fs::path& p) { WriteBytes(p, std::string(kSmallLimit, 'x')); }),
       FileAtPath::kRegularFile, std::string(kSmallLimit, 'x')},
      {"a file one byte over the limit",
       Entry([](const fs::path& p) { WriteBytes(p, std::string(kSmallLimit + 1, 'x')); }), FileAtPath::kOther,
       ""},
      {"a link to a file",
       [](const fs::path& dir) {
         WriteBytes(dir / "real", "v");
         fs::create_symlink("real", dir / "f.ini");
         return dir / "f.ini";
       },
       FileAtPath::kRegularFile, "v"},
      {"a link to nothing", LinkTo("missing"), FileAtPath::kNothing, ""},
      {"a directory", Entry([](const fs::path& p) { fs::create_directory(p); }), FileAtPath::kOther, ""},
      {"a FIFO", Entry([](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }), FileAtPath::kOther, ""},
      {"a link to /dev/zero", LinkTo("/dev/zero"), FileAtPath::kOther, ""},
      {"a link to /dev/null", LinkTo("/dev/null"), FileAtPath::kOther, ""},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    ScratchDirectory dir;
    const fs::path path = c.make(dir.path());
    const std::optional<int> read = ExitCodeWithWatchdog([&] {
      const RegularFileRead result = ReadRegularFile(path, kSmallLimit);
      const bool bytesRight =
          result.found == FileAtPath::kRegularFile ? result.bytes == c.bytes : result.bytes.empty();
      return static_cast<int>(result.found) * 2 + (bytesRight ? 0 : 1);
    });
    ASSERT_TRUE(read.has_value()) << "the read blocked";
    EXPECT_EQ(*read / 2, static_cast<int>(c.expected));
    EXPECT_EQ(*read % 2, 0) << "the bytes read";
    const std::optional<int> looked =
        ExitCodeWithWatchdog([&] { return static_cast<int>(LookAtFile(path, kSmallLimit)); });
    ASSERT_TRUE(looked.has_value()) << "the look blocked";
    EXPECT_EQ(*looked, static_cast<int>(c.expected));
  }
}

// A file that holds more than its size said, as one that grows while it is
// read: the read stops one byte past the limit. /proc/self/maps is a regular
// file of size 0.
TEST(RegularFile, AFileThatGrowsPastTheLimitIsNotRead) {
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/maps", &st), 0);
  ASSERT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(st.st_size, 0);
  const RegularFileRead read = ReadRegularFile("/proc/self/maps", kSmallLimit);
  EXPECT_EQ(read.found, FileAtPath::kOther);
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_EQ(ReadRegularFile("/proc/self/maps").found, FileAtPath::kRegularFile);
}

// Only a regular file over the limit, given or grown, is too large: what is
// no regular file is refused for that.
TEST(RegularFile, TooLargeIsToldApartFromNoFile) {
  ScratchDirectory dir;
  WriteBytes(dir / "over", std::string(kSmallLimit + 1, 'x'));
  WriteBytes(dir / "at", std::string(kSmallLimit, 'x'));
  fs::create_directory(dir / "directory");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    bool tooLarge;
  };
  const Case cases[] = {{dir / "over", true},     {"/proc/self/maps", true},  {dir / "at", false},
                        {dir / "missing", false}, {dir / "directory", false}, {dir / "fifo", false},
                        {"/dev/zero", false}};
  for (const Case& c : cases) {
    const std::optional<int> tooLarge =
        ExitCodeWithWatchdog([&] { return ReadRegularFile(c.path, kSmallLimit).tooLarge ? 1 : 0; });
    ASSERT_TRUE(tooLarge.has_value()) << c.path;
    EXPECT_EQ(*tooLarge == 1, c.tooLarge) << c.path;
  }
}

TEST(RegularFile, ASocketIsNoFile) {
  ScratchDirectory dir;
  const BoundSocket socket(dir / "f.ini");
  ASSERT_TRUE(socket.bound());
  const std::optional<int> read =
      ExitCodeWithWatchdog([&] { return static_cast<int>(ReadRegularFile(dir / "f.ini").found); });
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, static_cast<int>(FileAtPath::kOther));
}

TEST(RegularFile, TheSettingsLimitIsOneMebibyte) {
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", std::string(kSettingsFileSizeLimit, ';'));
  EXPECT_EQ(ReadRegularFile(dir / "f.ini").bytes.size(), kSettingsFileSizeLimit);
  WriteBytes(dir / "f.ini", std::string(kSettingsFileSizeLimit + 1, ';'));
  EXPECT_EQ(ReadRegularFile(dir / "f.ini").found, FileAtPath::kOther);
  EXPECT_EQ(kSettingsFileSizeLimit, 1048576u);
}

// Permission is decided by the system. Root may read every file, so as root
// the child reads as the unprivileged user nobody.
TEST(RegularFile, AFileThisProcessMayNotReadIsNoFileToIt) {
  const std::optional<int> found = ExitCodeWithWatchdog([] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 9;
    const ScratchDirectory dir;
    WriteBytes(dir / "f.ini", "[S]\r\n");
    fs::permissions(dir / "f.ini", fs::perms::owner_write);
    return static_cast<int>(ReadRegularFile(dir / "f.ini").found);
  });
  ASSERT_TRUE(found.has_value());
  ASSERT_NE(*found, 9) << "could not become nobody";
  EXPECT_EQ(*found, static_cast<int>(FileAtPath::kOther));
}

}  // namespace
}  // namespace tokeiro
