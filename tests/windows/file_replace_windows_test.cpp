// Crash-safe replacement of the server list file on Windows.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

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

TEST(WindowsFileReplace, CreatesOrReplacesTheFileAndLeavesNoTemporaryFile) {
  ScratchDirectory dir;
  const fs::path path = dir / "ServerAddr.ini";
  ASSERT_TRUE(ReplaceFileContent(path, "a\r\nb"));
  EXPECT_EQ(ReadBytes(path), "a\r\nb");
  ASSERT_TRUE(ReplaceFileContent(path, "c"));
  EXPECT_EQ(ReadBytes(path), "c");
  EXPECT_FALSE(fs::exists(TemporaryPathFor(path)));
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
    EXPECT_FALSE(fs::exists(TemporaryPathFor(dir / "list.ini")));
  }
}

TEST(WindowsFileReplace, AStaleTemporaryFileIsRemoved) {
  ScratchDirectory dir;
  WriteBytes(TemporaryPathFor(dir / "list.ini"), "half");
  RemoveStaleTemporaryFile(dir / "list.ini");
  EXPECT_FALSE(fs::exists(TemporaryPathFor(dir / "list.ini")));
}

}  // namespace
}  // namespace tokeiro
