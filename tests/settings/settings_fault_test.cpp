// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// A save of both settings files that fails, or whose process ends, at every
// one of its file calls: each file keeps its old bytes or takes the new ones
// whole, and the next load reads one of the two settings. Two instances that
// save at once, or one that starts while another saves, lose no save.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "scripted_file_calls.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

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

constexpr std::size_t kChunk = 16;  // bytes a write step hands over: several steps per file

ClientSettings OldSettings() {
  ClientSettings s = DefaultClientSettings();
  s.serverPort = "123";
  s.toleranceMs = "200";
  s.windowTop = 300;
  s.serverList = {"192.0.2.1", "192.0.2.2:4123"};
  return s;
}

ClientSettings NewSettings() {
  ClientSettings s = DefaultClientSettings();
  s.serverPort = "4123";
  s.resident = kYes;
  s.offsetSec = "-1.5";
  s.adjustInterval = "30";
  s.connectAtStartup = kYes;
  s.toleranceMs = "50";
  s.allowedResponse = "900";
  s.offsetEnabled = kYes;
  s.windowTop = 1125;
  s.windowLeft = -2250;
  s.serverList = {"192.0.2.7:5123", "ntp.example", "192.0.2.1", "192.0.2.2:4123"};
  return s;
}

// What each of the two files stores, as LoadSettings gives it back.
std::vector<std::string> ClientFields(const ClientSettings& s) {
  std::vector<std::string> fields;
  for (const ClientKey& key : kClientKeys) fields.push_back(StoredText(s, key));
  return fields;
}

// The bytes of both files, or nullopt for a file that is not there.
struct SavedFiles {
  std::optional<std::string> settings;
  std::optional<std::string> servers;
};

std::optional<std::string> BytesIfThere(const fs::path& path) {
  if (!fs::exists(path)) return std::nullopt;
  return ReadBytes(path);
}

SavedFiles Files(const ScratchDirectory& dir) {
  return {BytesIfThere(dir / kSettingsFileName), BytesIfThere(dir / kServerListFileName)};
}

void Restore(const ScratchDirectory& dir, const SavedFiles& files) {
  if (files.settings) WriteBytes(dir / kSettingsFileName, *files.settings);
  if (files.servers) WriteBytes(dir / kServerListFileName, *files.servers);
}

std::string Shown(const std::optional<std::string>& bytes) { return bytes ? *bytes : "(no file)"; }

bool NoTemporaryFiles(const ScratchDirectory& dir) {
  return TemporaryFilesFor(dir / kSettingsFileName).empty() &&
         TemporaryFilesFor(dir / kServerListFileName).empty();
}

// Settings that another instance saves.
ClientSettings OtherSettings() {
  ClientSettings s = DefaultClientSettings();
  s.serverPort = "9123";
  s.toleranceMs = "75";
  s.windowLeft = 4500;
  s.serverList = {"192.0.2.99"};
  return s;
}

class SettingsFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old files as a run leaves them, with a line the program does not know.
    {
      ScratchDirectory dir;
      SaveSettings(OldSettings(), dir.path());
      WriteBytes(dir / kSettingsFileName,
                 ReadBytes(dir / kSettingsFileName) + "; kept\r\n[Other]\r\nk=v\r\n");
      old_ = Files(dir);
    }
    ASSERT_TRUE(old_.settings && old_.servers);
    for (const bool hadFiles : {true, false}) {
      ScratchDirectory dir;
      if (hadFiles) Restore(dir, old_);
      ScriptedFileCalls calls(kChunk);
      SaveSettings(NewSettings(), dir.path(), calls);
      (hadFiles ? new_ : firstNew_) = Files(dir);
      (hadFiles ? steps_ : firstSteps_) = calls.steps();
    }
    ASSERT_TRUE(new_.settings && new_.servers && firstNew_.settings && firstNew_.servers);
    ASSERT_NE(*new_.settings, *old_.settings);
    ASSERT_NE(*new_.servers, *old_.servers);
    // Each file: open, two writes at least, sync, close, rename.
    ASSERT_GE(firstSteps_, 2 * 6);
  }

  // Each file is its old bytes or its new bytes; the load then reads the
  // settings of the very bytes each file holds. Returns which are new.
  std::pair<bool, bool> ExpectOldOrNew(const ScratchDirectory& dir, bool hadFiles) {
    const SavedFiles now = Files(dir);
    const SavedFiles before = hadFiles ? old_ : SavedFiles{};
    const SavedFiles& after = hadFiles ? new_ : firstNew_;
    const bool settingsNew = now.settings == after.settings;
    const bool serversNew = now.servers == after.servers;
    EXPECT_TRUE(settingsNew || now.settings == before.settings) << Shown(now.settings);
    EXPECT_TRUE(serversNew || now.servers == before.servers) << Shown(now.servers);

    ClientSettings loaded;
    LoadSettings(loaded, dir.path());
    const ClientSettings beforeSettings = hadFiles ? OldSettings() : DefaultClientSettings();
    EXPECT_EQ(ClientFields(loaded), ClientFields(settingsNew ? NewSettings() : beforeSettings));
    EXPECT_EQ(loaded.serverList, (serversNew ? NewSettings() : beforeSettings).serverList);
    EXPECT_EQ(loaded.firstRun, !hadFiles && !settingsNew);
    return {settingsNew, serversNew};
  }

  SavedFiles old_;
  SavedFiles new_;       // saved over the old files
  SavedFiles firstNew_;  // saved into an empty directory
  int steps_ = 0;
  int firstSteps_ = 0;
};

TEST_F(SettingsFaultTest, AFailingStepLeavesThatFileAsItWasAndTheOtherIsStillSaved) {
  for (const bool hadFiles : {true, false}) {
    const int steps = hadFiles ? steps_ : firstSteps_;
    int settingsFailed = 0;
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step) +
                   (hadFiles ? " over old files" : " into an empty directory"));
      ScratchDirectory dir;
      if (hadFiles) Restore(dir, old_);
      ScriptedFileCalls calls(kChunk);
      calls.Script(step, At::kFail);
      SaveSettings(NewSettings(), dir.path(), calls);
      const auto [settingsNew, serversNew] = ExpectOldOrNew(dir, hadFiles);
      EXPECT_NE(settingsNew, serversNew) << "exactly the file whose step failed keeps its old state";
      if (!settingsNew) ++settingsFailed;
      EXPECT_TRUE(NoTemporaryFiles(dir));
    }
    EXPECT_GT(settingsFailed, 0);
    EXPECT_LT(settingsFailed, steps);
  }
}

// A crash or a forced end anywhere in the save; the next start removes what
// it left half-way and loads.
TEST_F(SettingsFaultTest, AProcessEndedAtAnyStepLeavesEachFileOldOrNewWhole) {
  for (const bool hadFiles : {true, false}) {
    const int steps = hadFiles ? steps_ : firstSteps_;
    int mixes[2][2] = {};  // [settings new][servers new]
    for (const At how : {At::kExitBefore, At::kExitAfter, At::kExitHalfWritten}) {
      for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " way " + std::to_string(static_cast<int>(how)) +
                     (hadFiles ? " over old files" : " into an empty directory"));
        ScratchDirectory dir;
        if (hadFiles) Restore(dir, old_);
        const int status = RunInChildProcess([&] {
          ScriptedFileCalls calls(kChunk);
          calls.Script(step, how);
          SaveSettings(NewSettings(), dir.path(), calls);
          ::_exit(1);  // the scripted step was never reached
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        RemoveStaleSaveFiles(dir.path());
        EXPECT_TRUE(NoTemporaryFiles(dir));
        const auto [settingsNew, serversNew] = ExpectOldOrNew(dir, hadFiles);
        ++mixes[settingsNew][serversNew];
      }
    }
    // The ends fell before, between and after the two replacements.
    EXPECT_GT(mixes[0][0], 0);
    EXPECT_GT(mixes[1][0] + mixes[0][1], 0);
    EXPECT_GT(mixes[1][1], 0);
  }
}

// Two instances close at nearly the same time: the first stalls at each of
// its file steps in turn while the second saves whole. Each file holds the
// save renamed last, whole: both the first's, or, when the first had already
// renamed its settings file, the second's settings and the first's list.
TEST_F(SettingsFaultTest, TwoInstancesSavingAtOnceEndWithOneSaveOfEachFileWhole) {
  for (int step = 1; step <= steps_; ++step) {
    SCOPED_TRACE("first stalled before step " + std::to_string(step));
    ScratchDirectory dir;
    Restore(dir, old_);
    StoppingChild first([&](const auto& stop) {
      ScriptedFileCalls calls(kChunk);
      calls.RunBefore(step, stop);
      SaveSettings(NewSettings(), dir.path(), calls);
    });
    ASSERT_TRUE(first.Stopped());
    const bool settingsDone = Files(dir).settings == new_.settings;
    SaveSettings(OtherSettings(), dir.path());
    const int status = first.Finish();
    ASSERT_TRUE(WIFEXITED(status));

    const SavedFiles now = Files(dir);
    EXPECT_EQ(now.servers, new_.servers);
    if (!settingsDone) {
      EXPECT_EQ(now.settings, new_.settings);
    }
    ClientSettings loaded;
    LoadSettings(loaded, dir.path());
    EXPECT_EQ(ClientFields(loaded), ClientFields(settingsDone ? OtherSettings() : NewSettings()));
    EXPECT_EQ(loaded.serverList, NewSettings().serverList);
    EXPECT_TRUE(NoTemporaryFiles(dir));
  }
}

// An instance starts while another is saving: its start-up cleanup leaves the
// save in flight alone, and that save then ends whole.
TEST_F(SettingsFaultTest, AStartingInstanceLeavesASaveInFlight) {
  for (int step = 1; step <= steps_; ++step) {
    SCOPED_TRACE("saving instance stalled before step " + std::to_string(step));
    ScratchDirectory dir;
    Restore(dir, old_);
    StoppingChild saving([&](const auto& stop) {
      ScriptedFileCalls calls(kChunk);
      calls.RunBefore(step, stop);
      SaveSettings(NewSettings(), dir.path(), calls);
    });
    ASSERT_TRUE(saving.Stopped());
    RemoveStaleSaveFiles(dir.path());
    ClientSettings starting;
    LoadSettings(starting, dir.path());
    const int status = saving.Finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(Files(dir).settings, new_.settings);
    EXPECT_EQ(Files(dir).servers, new_.servers);
    EXPECT_TRUE(NoTemporaryFiles(dir));
  }
}

}  // namespace
}  // namespace tokeiro
