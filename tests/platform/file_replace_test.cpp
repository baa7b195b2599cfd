#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "scratch_directory.h"
#include "scripted_file_calls.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunInChildProcess;
using testing::ScratchDirectory;
using testing::ScriptedFileCalls;
using testing::WriteBytes;
using At = ScriptedFileCalls::At;

const std::string kOld = "[Client]\r\nold=1\r\n";
const std::string kNew = "[Client]\r\nnew=22222222\r\n[HP]\r\naddr=https://example.org/\r\n";
constexpr std::size_t kChunk = 9;  // several write steps per save

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

int StepsOfOneReplacement() {
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", kOld);
  ScriptedFileCalls calls(kChunk);
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew, calls));
  return calls.steps();
}

TEST(FileReplace, ReplacesTheContent) {
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", kOld);
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew));
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kNew);
  EXPECT_FALSE(fs::exists(TemporaryPathFor(dir / "f.ini")));
}

TEST(FileReplace, CreatesAMissingFileWithTheUsualPermissions) {
  ScratchDirectory dir;
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(ReplaceFileContent(dir / "new.ini", kNew));
  ::umask(mask);
  EXPECT_EQ(ReadBytes(dir / "new.ini"), kNew);
  EXPECT_EQ(ModeOf(dir / "new.ini"), 0644u);
}

TEST(FileReplace, EveryStepIsCounted) {
  // open, the writes, sync, close, rename
  const int writes = static_cast<int>((kNew.size() + kChunk - 1) / kChunk);
  EXPECT_EQ(StepsOfOneReplacement(), 1 + writes + 3);
}

TEST(FileReplace, AFailingStepLeavesTheOldFile) {
  const int steps = StepsOfOneReplacement();
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    ScratchDirectory dir;
    WriteBytes(dir / "f.ini", kOld);
    ScriptedFileCalls calls(kChunk);
    calls.Script(step, At::kFail);
    EXPECT_FALSE(ReplaceFileContent(dir / "f.ini", kNew, calls));
    EXPECT_EQ(ReadBytes(dir / "f.ini"), kOld);
    EXPECT_FALSE(fs::exists(TemporaryPathFor(dir / "f.ini")));
  }
}

// A process ended at any point of a save leaves the old file or the new one
// whole; the temporary file it may leave goes at the next start.
TEST(FileReplace, AnEndedProcessLeavesTheOldOrTheNewFile) {
  const int steps = StepsOfOneReplacement();
  for (const At what : {At::kExitBefore, At::kExitAfter, At::kExitHalfWritten}) {
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step) + " way " + std::to_string(static_cast<int>(what)));
      for (const bool hadFile : {true, false}) {
        ScratchDirectory dir;
        const fs::path file = dir / "f.ini";
        if (hadFile) WriteBytes(file, kOld);
        RunInChildProcess([&] {
          ScriptedFileCalls calls(kChunk);
          calls.Script(step, what);
          ReplaceFileContent(file, kNew, calls);
        });
        const bool renamed = step == steps && what == At::kExitAfter;
        if (renamed) {
          EXPECT_EQ(ReadBytes(file), kNew);
        } else if (hadFile) {
          EXPECT_EQ(ReadBytes(file), kOld);
        } else {
          EXPECT_FALSE(fs::exists(file));
        }
        RemoveStaleTemporaryFile(file);
        EXPECT_FALSE(fs::exists(TemporaryPathFor(file)));
        EXPECT_EQ(fs::exists(file), renamed || hadFile);
      }
    }
  }
}

TEST(FileReplace, KeepsThePermissionBits) {
  for (const unsigned mode : {0600u, 0640u, 0666u, 0604u, 0200u}) {
    ScratchDirectory dir;
    WriteBytes(dir / "f.ini", kOld);
    fs::permissions(dir / "f.ini", static_cast<fs::perms>(mode));
    EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew)) << std::oct << mode;
    EXPECT_EQ(ModeOf(dir / "f.ini"), mode);
    fs::permissions(dir / "f.ini", fs::perms::owner_read, fs::perm_options::add);  // to look at it
    EXPECT_EQ(ReadBytes(dir / "f.ini"), kNew);
  }
}

// Decided by the mode bits, which root's access() would let through.
TEST(FileReplace, LeavesAReadOnlyFileAsItWas) {
  for (const unsigned mode : {0444u, 0400u, 0000u, 0555u}) {
    ScratchDirectory dir;
    WriteBytes(dir / "f.ini", kOld);
    fs::permissions(dir / "f.ini", static_cast<fs::perms>(mode));
    struct stat before {};
    ::stat((dir / "f.ini").c_str(), &before);
    EXPECT_FALSE(ReplaceFileContent(dir / "f.ini", kNew)) << std::oct << mode;
    struct stat after {};
    ::stat((dir / "f.ini").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    fs::permissions(dir / "f.ini", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(dir / "f.ini"), kOld);
    EXPECT_FALSE(fs::exists(TemporaryPathFor(dir / "f.ini")));
  }
}

TEST(FileReplace, WritesThroughASymbolicLink) {
  ScratchDirectory dir;
  fs::create_directory(dir / "elsewhere");
  WriteBytes(dir / "elsewhere" / "real.ini", kOld);
  fs::permissions(dir / "elsewhere" / "real.ini", static_cast<fs::perms>(0640));
  fs::create_symlink("elsewhere/real.ini", dir / "hop.ini");  // relative to the link's directory
  fs::create_symlink(dir / "hop.ini", dir / "f.ini");         // a chain of two links

  EXPECT_EQ(TemporaryPathFor(dir / "f.ini"), dir / "elsewhere" / "real.ini.tmp");
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "f.ini")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "hop.ini")));
  EXPECT_EQ(fs::read_symlink(dir / "hop.ini"), "elsewhere/real.ini");
  EXPECT_EQ(ReadBytes(dir / "elsewhere" / "real.ini"), kNew);
  EXPECT_EQ(ModeOf(dir / "elsewhere" / "real.ini"), 0640u);
}

TEST(FileReplace, ALinkToAMissingFileCreatesTheTarget) {
  ScratchDirectory dir;
  fs::create_symlink("target.ini", dir / "f.ini");
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "f.ini")));
  EXPECT_EQ(ReadBytes(dir / "target.ini"), kNew);
}

TEST(FileReplace, RefusesToReplaceADirectory) {
  ScratchDirectory dir;
  fs::create_directory(dir / "f.ini");
  EXPECT_FALSE(ReplaceFileContent(dir / "f.ini", kNew));
  EXPECT_TRUE(fs::is_directory(dir / "f.ini"));
}

TEST(FileReplace, RemovesAStaleTemporaryFileOnly) {
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", kOld);
  WriteBytes(TemporaryPathFor(dir / "f.ini"), "half a sa");
  RemoveStaleTemporaryFile(dir / "f.ini");
  EXPECT_FALSE(fs::exists(TemporaryPathFor(dir / "f.ini")));
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kOld);
  RemoveStaleTemporaryFile(dir / "f.ini");  // nothing left to remove
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kOld);
}

TEST(FileReplace, AStaleTemporaryFileDoesNotStopASave) {
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", kOld);
  WriteBytes(TemporaryPathFor(dir / "f.ini"), "a much longer half-written save of an earlier run");
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew));
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kNew);
}

}  // namespace
}  // namespace tokeiro
