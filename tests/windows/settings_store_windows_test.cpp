// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The settings store on the system's profile functions. Windows edits the
// file in place; Wine rewrites it whole, dropping blank lines and the blanks
// around "=". What the program relies on is that every value, known or not,
// reads back, and that comments and sections stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_replace.h"
#include "platform/profile_file.h"
#include "scratch_directory.h"
#include "settings/client_keys_cp932.h"
#include "settings/settings_store.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

using namespace testing::cp932;

TEST(WindowsSettingsStore, UnknownKeysSectionsAndCommentsSurviveALoadAndASave) {
  ScratchDirectory dir;
  const fs::path path = dir / kSettingsFileName;
  WriteBytes(path, "; Tokeiro\r\n[Other]\r\nx=1\r\n\r\n[Client]\r\n" + kServerPortKey +
                       " = 1234\r\n; a comment\r\nunknown=\x82\xA0 value\r\n" + kOffsetKey +
                       "=7\r\n\r\n[HP]\r\naddr=https://old.example/\r\nextra=2\r\n[Last]\r\n");
  ClientSettings settings;
  LoadSettings(settings, dir.path());
  EXPECT_EQ(settings.serverPort, "1234");
  EXPECT_EQ(settings.offsetSec, "7");
  SaveSettings(settings, dir.path());

  const ProfileFile file(path);
  EXPECT_EQ(file.Read("Other", "x"), "1");
  EXPECT_EQ(file.Read("Client", "サーバポート"), "1234");
  EXPECT_EQ(file.Read("Client", "unknown"), "あ value");
  EXPECT_EQ(file.Read("Client", "オフセット"), "7");
  EXPECT_EQ(file.Read("Client", "許容誤差"), "200");
  EXPECT_EQ(file.Read("HP", "addr"), settings.homePageAddr);
  EXPECT_EQ(file.Read("HP", "extra"), "2");
  const std::string bytes = ReadBytes(path);
  for (const char* line : {"; Tokeiro\r\n", "; a comment\r\n", "[Last]"}) {
    EXPECT_NE(bytes.find(line), std::string::npos) << line << " in " << bytes;
  }
}

// A folder in place of either file: read as no file, and nothing is written
// into it or in its place; the other file is still saved.
TEST(WindowsSettingsStore, AFolderInPlaceOfAFileGivesTheDefaultsAndStaysAsItIs) {
  for (const char* name : {kSettingsFileName, kServerListFileName}) {
    SCOPED_TRACE(name);
    ScratchDirectory dir;
    fs::create_directory(dir / name);
    ClientSettings settings;
    LoadSettings(settings, dir.path());
    const ClientSettings defaults = DefaultClientSettings();
    EXPECT_EQ(settings.serverPort, defaults.serverPort);
    EXPECT_EQ(settings.serverList, defaults.serverList);
    settings.serverPort = "4123";
    settings.serverList = {"192.0.2.7"};
    SaveSettings(settings, dir.path());
    EXPECT_TRUE(fs::is_directory(dir / name));
    EXPECT_TRUE(fs::is_empty(dir / name));
    ClientSettings saved;
    LoadSettings(saved, dir.path());
    if (std::string(name) == kSettingsFileName) {
      EXPECT_EQ(saved.serverList, settings.serverList);
    } else {
      EXPECT_EQ(saved.serverPort, "4123");
    }
    EXPECT_TRUE(TemporaryFilesFor(dir / kSettingsFileName).empty());
    EXPECT_TRUE(TemporaryFilesFor(dir / kServerListFileName).empty());
  }
}

}  // namespace
}  // namespace tokeiro
