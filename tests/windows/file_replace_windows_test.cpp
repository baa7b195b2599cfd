// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Crash-safe replacement of the server list file on Windows.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scratch_directory.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// The system's calls, one of which (numbered from 1) fails.
class FailingFileCalls : public FileCalls {
 public:
  explicit FailingFileCalls(int failAt) : failAt_(failAt) {}
  int Open(const fs::path& path, unsigned mode) override { return Fails() ? -1 : real_.Open(path, mode); }
  long Write(int handle, const char* data, std::size_t size) override {
    return Fails() ? -1 : real_.Write(handle, data, size);
  }
  bool Sync(int handle) override { return !Fails() && real_.Sync(handle); }
  // A close that fails has still given the handle up.
  bool Close(int handle) override { return real_.Close(handle) && !Fails(); }
  bool Rename(const fs::path& from, const fs::path& to) override {
    return !Fails() && real_.Rename(from, to);
  }
  int steps() const { return count_; }

 private:
  bool Fails() { return ++count_ == failAt_; }
  FileCalls& real_ = SystemFileCalls();
  int failAt_;
  int count_ = 0;
};

// The system's calls; `run` runs before the first write, while the temporary
// file is open.
class CallsWithAPause : public FileCalls {
 public:
  explicit CallsWithAPause(std::function<void()> run) : run_(std::move(run)) {}
  int Open(const fs::path& path, unsigned mode) override {
    opened.push_back(path);
    return real_.Open(path, mode);
  }
  long Write(int handle, const char* data, std::size_t size) override {
    if (run_) std::exchange(run_, nullptr)();
    return real_.Write(handle, data, size);
  }
  bool Sync(int handle) override { return real_.Sync(handle); }
  bool Close(int handle) override { return real_.Close(handle); }
  bool Rename(const fs::path& from, const fs::path& to) override { return real_.Rename(from, to); }
  std::vector<fs::path> opened;

 private:
  std::function<void()> run_;
  FileCalls& real_ = SystemFileCalls();
};

fs::path OwnTemporaryName(const fs::path& path, const char* digits = "0123456789abcdef") {
  fs::path name = path;
  name += std::string(".tokeiro-") + digits + ".tmp";
  return name;
}

TEST(WindowsFileReplace, CreatesOrReplacesTheFileAndLeavesNoTemporaryFile) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  ASSERT_TRUE(ReplaceFileContent(path, "a\r\nb"));
  EXPECT_EQ(ReadBytes(path), "a\r\nb");
  ASSERT_TRUE(ReplaceFileContent(path, "c"));
  EXPECT_EQ(ReadBytes(path), "c");
  EXPECT_TRUE(TemporaryFilesFor(path).empty());
}

TEST(WindowsFileReplace, EachSaveHasATemporaryFileOfItsOwnCreatedAnew) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  CallsWithAPause first(nullptr);
  CallsWithAPause second(nullptr);
  ASSERT_TRUE(ReplaceFileContent(path, "a", first));
  ASSERT_TRUE(ReplaceFileContent(path, "b", second));
  ASSERT_EQ(first.opened.size(), 1u);
  ASSERT_EQ(second.opened.size(), 1u);
  EXPECT_TRUE(IsTemporaryPathFor(path, first.opened[0]));
  EXPECT_TRUE(IsTemporaryPathFor(path, second.opened[0]));
  EXPECT_NE(first.opened[0], second.opened[0]);
  // The create is exclusive: a file at the name is not opened.
  WriteBytes(dir / "taken", "another save's");
  EXPECT_LT(SystemFileCalls().Open(dir / "taken", 0666), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadBytes(dir / "taken"), "another save's");
}

// A second save that runs while the first writes (as another instance would):
// the first, renamed last, wins whole.
TEST(WindowsFileReplace, TwoSavesAtOnceEndWithTheLastRenamedWhole) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  WriteBytes(path, "old");
  bool inner = false;
  CallsWithAPause outer([&] { inner = ReplaceFileContent(path, "the other save"); });
  EXPECT_TRUE(ReplaceFileContent(path, "the first save", outer));
  EXPECT_TRUE(inner);
  EXPECT_EQ(ReadBytes(path), "the first save");
  EXPECT_TRUE(TemporaryFilesFor(path).empty());
}

// The start-up cleanup of an instance that starts while another writes: the
// open file is not shared, so it stays, and the save ends whole.
TEST(WindowsFileReplace, TheCleanupLeavesAFileThatASaveHasOpen) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  std::vector<fs::path> during;
  CallsWithAPause saving([&] {
    RemoveStaleTemporaryFiles(path);
    during = TemporaryFilesFor(path);
  });
  EXPECT_TRUE(ReplaceFileContent(path, "new", saving));
  EXPECT_EQ(during, saving.opened);
  EXPECT_EQ(ReadBytes(path), "new");
}

TEST(WindowsFileReplace, TheReplacedFileKeepsItsAttributes) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  WriteBytes(path, "old");
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(ReplaceFileContent(path, "new"));
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFileReplace, AReadOnlyFileOrADirectoryIsLeftAsItWas) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  WriteBytes(path, "old");
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(ReplaceFileContent(path, "new"));
  EXPECT_EQ(ReadBytes(path), "old");
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::create_directory(dir / "folder");
  EXPECT_FALSE(ReplaceFileContent(dir / "folder", "new"));
}

TEST(WindowsFileReplace, AFailureAtAnyStepLeavesTheOldFile) {
  int steps = 0;
  {
    ScratchDirectory dir;
    FailingFileCalls counting(0);
    ASSERT_TRUE(ReplaceFileContent(dir / "list.ini", "new", counting));
    steps = counting.steps();
  }
  ASSERT_GE(steps, 5);  // open, write, sync, close, rename
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(step);
    ScratchDirectory dir;
    WriteBytes(dir / "list.ini", "old");
    FailingFileCalls calls(step);
    EXPECT_FALSE(ReplaceFileContent(dir / "list.ini", "new", calls));
    EXPECT_EQ(ReadBytes(dir / "list.ini"), "old");
    EXPECT_TRUE(TemporaryFilesFor(dir / "list.ini").empty());
  }
}

TEST(WindowsFileReplace, AStaleTemporaryFileIsRemovedAndNothingElse) {
  ScratchDirectory dir;
  const fs::path file = dir / "list.ini";
  WriteBytes(OwnTemporaryName(file), "half");
  const fs::path kept[] = {dir / "list.ini.tmp", dir / "list.tmp", OwnTemporaryName(file, "0123"),
                           OwnTemporaryName(dir / "other.ini")};
  for (const fs::path& path : kept) WriteBytes(path, "the user's");
  fs::create_directory(OwnTemporaryName(file, "1111111111111111"));
  RemoveStaleTemporaryFiles(file);
  EXPECT_FALSE(fs::exists(OwnTemporaryName(file)));
  for (const fs::path& path : kept) EXPECT_EQ(ReadBytes(path), "the user's") << path;
  EXPECT_TRUE(fs::is_directory(OwnTemporaryName(file, "1111111111111111")));
}

}  // namespace
}  // namespace tokeiro
