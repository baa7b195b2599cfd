// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "scripted_file_calls.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunInChildProcess;
using testing::ScratchDirectory;
using testing::ScriptedFileCalls;
using testing::StoppingChild;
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

bool NoTemporaryFiles(const fs::path& path) { return TemporaryFilesFor(path).empty(); }

// A name of the program's own temporary files for `path`, as a save would pick one.
fs::path OwnTemporaryName(const fs::path& path, const char* digits = "0123456789abcdef") {
  fs::path name = path;
  name += std::string(".tokeiro-") + digits + ".tmp";
  return name;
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
  EXPECT_TRUE(NoTemporaryFiles(dir / "f.ini"));
}

TEST(FileReplace, EverySaveWritesATemporaryFileOfItsOwnName) {
  ScratchDirectory dir;
  std::vector<fs::path> names;
  for (int save = 0; save < 3; ++save) {
    ScriptedFileCalls calls;
    calls.RunBefore(2, [&] {  // the first write: the file is open
      const std::vector<fs::path> open = TemporaryFilesFor(dir / "f.ini");
      ASSERT_EQ(open.size(), 1u);
      EXPECT_TRUE(IsTemporaryPathFor(dir / "f.ini", open[0]));
      names.push_back(open[0]);
    });
    EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew + std::to_string(save), calls));
  }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[1], names[2]);
  EXPECT_NE(names[0], names[2]);
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kNew + "2");
}

TEST(FileReplace, TheTemporaryNamesAreThePrograms) {
  ScratchDirectory dir;
  const fs::path file = dir / "f.ini";
  EXPECT_TRUE(IsTemporaryPathFor(file, OwnTemporaryName(file)));
  EXPECT_TRUE(IsTemporaryPathFor(file, OwnTemporaryName(file, "ffffffffffffffff")));
  const fs::path others[] = {
      dir / "f.ini.tmp",
      dir / "list.tmp",
      OwnTemporaryName(file, "0123456789abcde"),    // a digit short
      OwnTemporaryName(file, "0123456789abcdef0"),  // one too many
      OwnTemporaryName(file, "0123456789ABCDEF"),   // not as the program spells them
      OwnTemporaryName(file, "0123456789abcdeg"),
      OwnTemporaryName(dir / "g.ini"),          // another file's
      OwnTemporaryName(dir / "sub" / "f.ini"),  // another directory's
      dir / "f.ini.tokeiro-0123456789abcdef.tmp~",
  };
  for (const fs::path& other : others) EXPECT_FALSE(IsTemporaryPathFor(file, other)) << other;
}

// Another process took the name between the choice and the create: that file
// stays as it is, and the save goes on under a new name.
TEST(FileReplace, ANameTakenMeanwhileIsGivenUp) {
  class TakenOnce : public FileCalls {
   public:
    int Open(const fs::path& path, unsigned mode) override {
      if (taken.empty()) {
        taken = path;
        WriteBytes(path, "another process's");
      }
      return real.Open(path, mode);
    }
    long Write(int handle, const char* data, std::size_t size) override {
      return real.Write(handle, data, size);
    }
    bool Sync(int handle) override { return real.Sync(handle); }
    bool Close(int handle) override { return real.Close(handle); }
    bool Rename(const fs::path& from, const fs::path& to) override { return real.Rename(from, to); }
    FileCalls& real = SystemFileCalls();
    fs::path taken;
  };
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", kOld);
  TakenOnce calls;
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew, calls));
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kNew);
  EXPECT_EQ(ReadBytes(calls.taken), "another process's");
  EXPECT_EQ(TemporaryFilesFor(dir / "f.ini"), std::vector<fs::path>{calls.taken});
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
    EXPECT_TRUE(NoTemporaryFiles(dir / "f.ini"));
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
        RemoveStaleTemporaryFiles(file);
        EXPECT_TRUE(NoTemporaryFiles(file));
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
    EXPECT_TRUE(NoTemporaryFiles(dir / "f.ini"));
  }
}

TEST(FileReplace, WritesThroughASymbolicLink) {
  ScratchDirectory dir;
  fs::create_directory(dir / "elsewhere");
  WriteBytes(dir / "elsewhere" / "real.ini", kOld);
  fs::permissions(dir / "elsewhere" / "real.ini", static_cast<fs::perms>(0640));
  fs::create_symlink("elsewhere/real.ini", dir / "hop.ini");  // relative to the link's directory
  fs::create_symlink(dir / "hop.ini", dir / "f.ini");         // a chain of two links

  ScriptedFileCalls calls;
  std::vector<fs::path> temporary;
  calls.RunBefore(2, [&] { temporary = TemporaryFilesFor(dir / "elsewhere" / "real.ini"); });
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew, calls));
  ASSERT_EQ(temporary.size(), 1u);  // beside the target, under its name
  EXPECT_TRUE(IsTemporaryPathFor(dir / "f.ini", temporary[0]));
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

// What a save that was ended half-way leaves, the cleanup removes; a user's
// files of similar names, files of other kinds and what links lead to stay.
TEST(FileReplace, TheCleanupRemovesOnlyTheProgramsStaleFiles) {
  ScratchDirectory dir;
  const fs::path file = dir / "f.ini";
  WriteBytes(file, kOld);
  RunInChildProcess([&] {
    ScriptedFileCalls calls(kChunk);
    calls.Script(3, At::kExitHalfWritten);
    ReplaceFileContent(file, kNew, calls);
  });
  const std::vector<fs::path> stale = TemporaryFilesFor(file);
  ASSERT_EQ(stale.size(), 1u);
  WriteBytes(OwnTemporaryName(file, "00000000ffffffff"), "[Cli");  // an earlier crash's

  fs::create_directory(dir / "user");
  WriteBytes(dir / "user" / "notes.txt", "the user's");
  const fs::path kept[] = {dir / "f.ini.tmp", dir / "list.tmp", OwnTemporaryName(file, "0123"),
                           OwnTemporaryName(dir / "g.ini")};
  for (const fs::path& path : kept) WriteBytes(path, "the user's");
  const fs::path linked = OwnTemporaryName(file, "1111111111111111");
  fs::create_symlink(dir / "user" / "notes.txt", linked);
  const fs::path folder = OwnTemporaryName(file, "2222222222222222");
  fs::create_directory(folder);
  const fs::path pipe = OwnTemporaryName(file, "3333333333333333");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  RemoveStaleTemporaryFiles(file);
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale[0])));
  EXPECT_FALSE(fs::exists(OwnTemporaryName(file, "00000000ffffffff")));
  EXPECT_EQ(ReadBytes(file), kOld);
  for (const fs::path& path : kept) EXPECT_EQ(ReadBytes(path), "the user's") << path;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linked)));
  EXPECT_EQ(ReadBytes(dir / "user" / "notes.txt"), "the user's");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_fifo(pipe));
  RemoveStaleTemporaryFiles(file);  // nothing left to remove
  EXPECT_EQ(ReadBytes(file), kOld);
}

// Through a link, the cleanup looks beside the target, and there too it
// removes only the program's own files: a user's "list.tmp" stays.
TEST(FileReplace, TheCleanupThroughALinkLeavesTheUsersFiles) {
  ScratchDirectory dir;
  fs::create_directory(dir / "documents");
  WriteBytes(dir / "documents" / "list", "a\r\nb");
  WriteBytes(dir / "documents" / "list.tmp", "the user's");
  fs::create_symlink(dir / "documents" / "list", dir / "f.ini");
  RunInChildProcess([&] {
    ScriptedFileCalls calls(kChunk);
    calls.Script(3, At::kExitHalfWritten);
    ReplaceFileContent(dir / "f.ini", kNew, calls);
  });
  ASSERT_EQ(TemporaryFilesFor(dir / "f.ini").size(), 1u);
  RemoveStaleTemporaryFiles(dir / "f.ini");
  EXPECT_TRUE(NoTemporaryFiles(dir / "f.ini"));
  EXPECT_EQ(ReadBytes(dir / "documents" / "list.tmp"), "the user's");
  EXPECT_EQ(ReadBytes(dir / "documents" / "list"), "a\r\nb");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "f.ini")));
}

// Another process's save in flight: its file is locked, and the cleanup of a
// starting instance leaves it; that save then ends as it would have.
TEST(FileReplace, TheCleanupLeavesASaveThatIsStillWriting) {
  const int steps = StepsOfOneReplacement();
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("stopped before step " + std::to_string(step));
    ScratchDirectory dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, kOld);
    StoppingChild saving([&](const auto& stop) {
      ScriptedFileCalls calls(kChunk);
      calls.RunBefore(step, stop);
      ::_exit(ReplaceFileContent(file, kNew, calls) ? 0 : 1);
    });
    ASSERT_TRUE(saving.Stopped());
    const std::vector<fs::path> before = TemporaryFilesFor(file);
    EXPECT_EQ(before.size(), step == 1 ? 0u : 1u);
    RemoveStaleTemporaryFiles(file);
    EXPECT_EQ(TemporaryFilesFor(file), before);
    const int status = saving.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_TRUE(NoTemporaryFiles(file));
  }
}

// The same held in this process: the lock belongs to the open file, not to
// the process.
TEST(FileReplace, AFileLockedByAnyoneIsNotStale) {
  ScratchDirectory dir;
  const fs::path file = dir / "f.ini";
  const fs::path temporary = OwnTemporaryName(file);
  WriteBytes(temporary, "half a sa");
  const int held = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  RemoveStaleTemporaryFiles(file);
  EXPECT_TRUE(fs::exists(temporary));
  ::close(held);
  RemoveStaleTemporaryFiles(file);
  EXPECT_FALSE(fs::exists(temporary));
}

// Two processes save at once, the first stalled at each of its steps in turn
// while the second saves whole: the first renames last and wins, whole.
TEST(FileReplace, TwoProcessesSavingAtOnceEndWithOneSaveWhole) {
  const std::string other = "[Client]\r\nother=3\r\n";
  const int steps = StepsOfOneReplacement();
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE("first stalled before step " + std::to_string(step));
    ScratchDirectory dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, kOld);
    StoppingChild first([&](const auto& stop) {
      ScriptedFileCalls calls(kChunk);
      calls.RunBefore(step, stop);
      ::_exit(ReplaceFileContent(file, kNew, calls) ? 0 : 1);
    });
    ASSERT_TRUE(first.Stopped());
    ScriptedFileCalls calls(kChunk);
    EXPECT_TRUE(ReplaceFileContent(file, other, calls));
    EXPECT_EQ(ReadBytes(file), other);
    const int status = first.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(file), kNew);
    EXPECT_TRUE(NoTemporaryFiles(file));
  }
}

TEST(FileReplace, AStaleTemporaryFileDoesNotStopASave) {
  ScratchDirectory dir;
  WriteBytes(dir / "f.ini", kOld);
  const std::string stale = "a much longer half-written save of an earlier run";
  WriteBytes(OwnTemporaryName(dir / "f.ini"), stale);
  EXPECT_TRUE(ReplaceFileContent(dir / "f.ini", kNew));
  EXPECT_EQ(ReadBytes(dir / "f.ini"), kNew);
  EXPECT_EQ(ReadBytes(OwnTemporaryName(dir / "f.ini")), stale);  // the cleanup's, not the save's
}

}  // namespace
}  // namespace tokeiro
