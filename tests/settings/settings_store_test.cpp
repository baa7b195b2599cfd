// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "scratch_directory.h"
#include "settings/client_keys_cp932.h"
#include "settings/fixed_addresses.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// The keys spelt out as code page 932 bytes, not taken from the key table, so
// that this file's first test catches a wrong name, order or default in it.
using namespace testing::cp932;

const std::string kDefaultFile =
    "[Client]\r\n" + kServerPortKey + "=123\r\n" + kResidentKey + "=" + kNoBytes + "\r\n" + kOffsetKey +
    "=0\r\n" + kIntervalKey + "=10\r\n" + kStartupKey + "=" + kNoBytes + "\r\n" + kToleranceKey + "=200\r\n" +
    kResponseKey + "=600\r\n" + kOffsetEnabledKey + "=" + kNoBytes + "\r\n" + kTopKey + "=0\r\n" + kLeftKey +
    "=0\r\n[HP]\r\naddr=" + kHomePageAddress + "\r\n";
const std::string kDefaultList =
    std::string(kDefaultServers[0]) + "\r\n" + kDefaultServers[1] + "\r\n" + kDefaultServers[2];

const std::vector<std::string> kDefaultServerList(kDefaultServers.begin(), kDefaultServers.end());

class SettingsStore : public ::testing::Test {
 protected:
  fs::path SettingsFile() const { return dir_ / kSettingsFileName; }
  fs::path ListFile() const { return dir_ / kServerListFileName; }

  // The Client section with the given lines, in code page 932.
  void WriteClient(const std::string& lines) { WriteBytes(SettingsFile(), "[Client]\r\n" + lines); }

  ClientSettings Load() {
    ClientSettings settings;
    LoadSettings(settings, dir_.path());
    return settings;
  }
  // What the program does at every start.
  ClientSettings LoadAndSave() {
    ClientSettings settings = Load();
    SaveSettings(settings, dir_.path());
    return settings;
  }

  ScratchDirectory dir_;
};

// The oracle of the key table: the literal names, order and defaults.
TEST_F(SettingsStore, AFirstRunTakesTheDefaultsAndTheSaveCreatesBothFiles) {
  const ClientSettings settings = LoadAndSave();
  EXPECT_TRUE(settings.firstRun);
  EXPECT_EQ(settings.serverPort, "123");
  EXPECT_EQ(settings.resident, kNo);
  EXPECT_EQ(settings.offsetSec, "0");
  EXPECT_EQ(settings.adjustInterval, "10");
  EXPECT_EQ(settings.connectAtStartup, kNo);
  EXPECT_EQ(settings.toleranceMs, "200");
  EXPECT_EQ(settings.allowedResponse, "600");
  EXPECT_EQ(settings.stratum, "0");
  EXPECT_EQ(settings.offsetEnabled, kNo);
  EXPECT_EQ(settings.windowTop, 0);
  EXPECT_EQ(settings.windowLeft, 0);
  EXPECT_EQ(settings.homePageAddr, kHomePageAddress);
  EXPECT_EQ(settings.serverList, kDefaultServerList);

  EXPECT_EQ(ReadBytes(SettingsFile()), kDefaultFile);
  EXPECT_EQ(ReadBytes(ListFile()), kDefaultList);
}

TEST_F(SettingsStore, TheFileNamesAreUtf8OnDisk) {
  LoadAndSave();
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ServerAddr.ini",
                                             "\xE5\x9F\xBA\xE6\x9C\xAC\xE8\xA8\xAD\xE5\xAE\x9A.ini"}));
}

TEST_F(SettingsStore, AnExistingFileIsNoFirstRun) {
  WriteClient("");
  EXPECT_FALSE(Load().firstRun);
}

TEST_F(SettingsStore, NothingSetsTheFirstRunBack) {
  WriteClient("");
  ClientSettings settings;
  settings.firstRun = true;
  LoadSettings(settings, dir_.path());
  EXPECT_TRUE(settings.firstRun);
}

TEST_F(SettingsStore, AnEmptyValueTakesTheDefaultAndIsWrittenBack) {
  WriteClient(kToleranceKey + "=\r\n");
  EXPECT_EQ(LoadAndSave().toleranceMs, "200");
  const std::string file = ReadBytes(SettingsFile());
  EXPECT_EQ(file.find("[Client]\r\n" + kToleranceKey + "=200\r\n" + kServerPortKey + "=123\r\n"), 0u) << file;
}

TEST_F(SettingsStore, ReadsEveryStoredField) {
  WriteClient(kServerPortKey + "=1234\r\n" + kResidentKey + "=\x82\xB7\x82\xE9\r\n" + kOffsetKey +
              "=-3.5\r\n" + kIntervalKey + "=30\r\n" + kStartupKey + "=\x82\xB7\x82\xE9\r\n" + kToleranceKey +
              "=50\r\n" + kResponseKey + "=900\r\n" + kOffsetEnabledKey + "=\x82\xB7\x82\xE9\r\n" + kTopKey +
              "=-120\r\n" + kLeftKey + "=4500\r\n[HP]\r\naddr=https://elsewhere.example/\r\n");
  const ClientSettings settings = Load();
  EXPECT_EQ(settings.serverPort, "1234");
  EXPECT_EQ(settings.resident, kYes);
  EXPECT_EQ(settings.offsetSec, "-3.5");
  EXPECT_EQ(settings.adjustInterval, "30");
  EXPECT_EQ(settings.connectAtStartup, kYes);
  EXPECT_EQ(settings.toleranceMs, "50");
  EXPECT_EQ(settings.allowedResponse, "900");
  EXPECT_EQ(settings.offsetEnabled, kYes);
  EXPECT_EQ(settings.windowTop, -120);
  EXPECT_EQ(settings.windowLeft, 4500);
  EXPECT_EQ(settings.homePageAddr, kHomePageAddress);  // never read from the file
}

TEST_F(SettingsStore, TheNtsCaFileIsReadAndTheFileKeptByteForByte) {
  struct Case {
    std::string value;
    fs::path expected;  // relative to the settings directory when relative
  };
  const Case cases[] = {
      {"ca.pem", "ca.pem"},
      {"certs/private ca.pem", "certs/private ca.pem"},
      {"/etc/tokeiro/ca.pem", "/etc/tokeiro/ca.pem"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string file = kDefaultFile + "[NTS]\r\nCAFile=" + c.value + "\r\n";
    WriteBytes(SettingsFile(), file);
    const ClientSettings settings = LoadAndSave();
    EXPECT_EQ(settings.ntsCaFile, c.expected.empty() ? "" : (dir_.path() / c.expected).string());
    EXPECT_EQ(ReadBytes(SettingsFile()), file);
  }
}

TEST_F(SettingsStore, WindowCoordinatesAreRoundedHalfToEven) {
  struct Case {
    const char* text;
    std::int32_t expected;  // from a field that held 77
  };
  const Case cases[] = {
      {"abc", 77},
      {"12.5", 12},
      {"13.5", 14},
      {"-2.5", -2},
      {" 7 ", 7},
      {"0012", 12},
      {"1e3", 1000},
      {"-0.4", 0},
      {"2147483647", 2147483647},
      {"2147483647.5", 77},  // rounds to 2^31
      {"-2147483648.5", -2147483647 - 1},
      {"-2147483649", 77},
      {"1e999", 77},
      {"12,5", 77},
      {"", 0},  // missing: the default 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteClient(kTopKey + "=" + c.text + "\r\n");
    ClientSettings settings;
    settings.windowTop = 77;
    LoadSettings(settings, dir_.path());
    EXPECT_EQ(settings.windowTop, c.expected);
  }
}

TEST_F(SettingsStore, WindowCoordinatesAreWrittenAsPlainIntegers) {
  WriteClient(kTopKey + "=abc\r\n" + kLeftKey + "=  0013.5\r\n");
  const ClientSettings settings = LoadAndSave();
  EXPECT_EQ(settings.windowTop, 0);
  EXPECT_EQ(settings.windowLeft, 14);
  const std::string file = ReadBytes(SettingsFile());
  EXPECT_NE(file.find("\r\n" + kTopKey + "=0\r\n" + kLeftKey + "=14\r\n"), std::string::npos) << file;

  ClientSettings negative = settings;
  negative.windowTop = -2147483647 - 1;
  SaveSettings(negative, dir_.path());
  EXPECT_NE(ReadBytes(SettingsFile()).find("\r\n" + kTopKey + "=-2147483648\r\n"), std::string::npos);
}

TEST_F(SettingsStore, ANumberIsParsedOnceBesideTheTextWrittenBack) {
  WriteClient(kServerPortKey + "=0123\r\n" + kOffsetKey + "=-3.50\r\n" + kIntervalKey + "=07\r\n" +
              kToleranceKey + "=5ms\r\n" + kResponseKey + "=1e3\r\n");
  const ClientSettings settings = LoadAndSave();
  struct Case {
    const NumberSetting& setting;
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {settings.serverPort, "0123", 123},      {settings.offsetSec, "-3.50", -3.5},
      {settings.adjustInterval, "07", 7},      {settings.toleranceMs, "5ms", std::nullopt},
      {settings.allowedResponse, "1e3", 1000}, {settings.stratum, "0", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.setting.text(), c.text);
    EXPECT_EQ(c.setting.number(), c.number) << c.text;
  }
  const std::string file = ReadBytes(SettingsFile());
  EXPECT_EQ(file.find("[Client]\r\n" + kServerPortKey + "=0123\r\n" + kOffsetKey + "=-3.50\r\n" +
                      kIntervalKey + "=07\r\n" + kToleranceKey + "=5ms\r\n" + kResponseKey + "=1e3\r\n"),
            0u)
      << file;

  // A new text brings its own number.
  NumberSetting changed = settings.toleranceMs;
  changed = "250";
  EXPECT_EQ(changed.number(), 250);
  EXPECT_EQ(changed.text(), "250");
}

TEST_F(SettingsStore, AFlagWordIsKeptAsItIs) {
  WriteClient(kResidentKey + "=yes\r\n");
  EXPECT_EQ(LoadAndSave().resident, "yes");
  EXPECT_EQ(ReadBytes(SettingsFile()).find("[Client]\r\n" + kResidentKey + "=yes\r\n"), 0u);
}

TEST_F(SettingsStore, ALongValueGivesItsFirst1023Bytes) {
  WriteClient(kServerPortKey + "=" + std::string(1500, '7') + "\r\n");
  EXPECT_EQ(Load().serverPort, std::string(1023, '7'));
}

TEST_F(SettingsStore, ValuesThatNeedQuotesReadBackUnchanged) {
  ClientSettings settings = Load();
  settings.serverPort = " 123";
  settings.offsetSec = "\"5\"";
  settings.adjustInterval = "10 ";
  SaveSettings(settings, dir_.path());
  const ClientSettings again = Load();
  EXPECT_EQ(again.serverPort, " 123");
  EXPECT_EQ(again.offsetSec, "\"5\"");
  EXPECT_EQ(again.adjustInterval, "10 ");
}

TEST_F(SettingsStore, UnknownKeysSectionsAndCommentsSurviveALoadAndASave) {
  const std::string before = "; Tokeiro\r\n[Other]\r\nx=1\r\n\r\n[Client]\r\n" + kServerPortKey +
                             " = 123\r\n; a comment\r\nunknown=\x80\xFF value\r\nno equals sign\r\n" +
                             kOffsetKey +
                             "=7\r\n\r\n[HP]\r\naddr=https://old.example/\r\nextra=2\r\n[Last]\r\n";
  WriteBytes(SettingsFile(), before);
  const ClientSettings settings = LoadAndSave();
  EXPECT_EQ(settings.offsetSec, "7");
  const std::string after = "; Tokeiro\r\n[Other]\r\nx=1\r\n\r\n[Client]\r\n" + kServerPortKey +
                            " = 123\r\n; a comment\r\nunknown=\x80\xFF value\r\nno equals sign\r\n" +
                            kOffsetKey + "=7\r\n" + kResidentKey + "=" + kNoBytes + "\r\n" + kIntervalKey +
                            "=10\r\n" + kStartupKey + "=" + kNoBytes + "\r\n" + kToleranceKey + "=200\r\n" +
                            kResponseKey + "=600\r\n" + kOffsetEnabledKey + "=" + kNoBytes + "\r\n" +
                            kTopKey + "=0\r\n" + kLeftKey + "=0\r\n\r\n[HP]\r\naddr=" + kHomePageAddress +
                            "\r\nextra=2\r\n[Last]\r\n";
  EXPECT_EQ(ReadBytes(SettingsFile()), after);
}

TEST_F(SettingsStore, TheSaveGivesTheBytesOfElevenSingleWrites) {
  const std::string before = "; c\r\n[client]\r\n" + kOffsetKey + "=3\r\n[HP]\r\nother=1\r\n";
  WriteBytes(SettingsFile(), before);
  ClientSettings settings = Load();
  settings.windowLeft = -15;
  settings.serverList = {"a"};
  SaveSettings(settings, dir_.path());

  ScratchDirectory single;
  const fs::path path = single / kSettingsFileName;
  WriteBytes(path, before);
  const std::pair<const char*, std::string> writes[] = {
      {"サーバポート", "123"}, {"常駐", kNo},       {"オフセット", "3"},     {"定期調整間隔", "10"},
      {"起動時", kNo},         {"許容誤差", "200"}, {"許容応答時間", "600"}, {"オフセット有効", kNo},
      {"縦位置", "0"},         {"横位置", "-15"},
  };
  for (const auto& [key, value] : writes) WriteIniValue("Client", key, value, path);
  WriteIniValue("HP", "addr", kHomePageAddress, path);
  EXPECT_EQ(ReadBytes(SettingsFile()), ReadBytes(path));
}

TEST_F(SettingsStore, ReadIniValueGivesTheDefaultForNothing) {
  WriteBytes(SettingsFile(), "[S]\r\nempty=\r\nk=v\r\n");
  EXPECT_EQ(ReadIniValue("S", "k", "d", SettingsFile()), "v");
  EXPECT_EQ(ReadIniValue("S", "empty", "d", SettingsFile()), "d");
  EXPECT_EQ(ReadIniValue("S", "missing", "d", SettingsFile()), "d");
  EXPECT_EQ(ReadIniValue("T", "k", "d", SettingsFile()), "d");
  EXPECT_EQ(ReadIniValue("S", "k", "d", dir_ / "missing.ini"), "d");
}

TEST_F(SettingsStore, WriteIniValueWritesOneKey) {
  WriteIniValue("Client", "常駐", kYes, SettingsFile());
  EXPECT_EQ(ReadBytes(SettingsFile()), "[Client]\r\n" + kResidentKey + "=\x82\xB7\x82\xE9\r\n");
  EXPECT_EQ(ReadIniValue("Client", "常駐", "", SettingsFile()), kYes);
}

TEST_F(SettingsStore, TheServerListSkipsEmptyLinesAndKeepsBlankOnes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"a\r\n\r\n b", {"a", " b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\r\n\r\n  \r\n", {"  "}},
      {"", kDefaultServerList},
      {"\r\n\n\r\n", kDefaultServerList},
      {"127.0.0.1:1123\r\n\x83\x54\x81\x5B\x83\x6F", {"127.0.0.1:1123", "サーバ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(ListFile(), c.bytes);
    EXPECT_EQ(Load().serverList, c.entries);
  }
}

TEST_F(SettingsStore, TheStartUpSaveRewritesTheListWithoutItsEmptyLines) {
  WriteBytes(ListFile(), "a\r\n\r\n b\r\n");
  LoadAndSave();
  EXPECT_EQ(ReadBytes(ListFile()), "a\r\n b");
}

TEST_F(SettingsStore, ASingleEntryIsWrittenWithoutALineEnding) {
  ClientSettings settings = Load();
  settings.serverList = {"only.example"};
  SaveSettings(settings, dir_.path());
  EXPECT_EQ(ReadBytes(ListFile()), "only.example");
  settings.serverList = {"サーバ", "b"};
  SaveSettings(settings, dir_.path());
  EXPECT_EQ(ReadBytes(ListFile()), "\x83\x54\x81\x5B\x83\x6F\r\nb");
}

TEST_F(SettingsStore, AReadOnlySettingsFileIsLeftAsItWas) {
  WriteClient(kServerPortKey + "=1\r\n");
  fs::permissions(SettingsFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ClientSettings settings = Load();
  settings.serverPort = "2";
  SaveSettings(settings, dir_.path());
  EXPECT_EQ(ReadBytes(SettingsFile()), "[Client]\r\n" + kServerPortKey + "=1\r\n");
  EXPECT_EQ(ReadBytes(ListFile()), kDefaultList);  // the other file is still saved
}

TEST_F(SettingsStore, ALinkedSettingsFileIsWrittenThrough) {
  fs::create_directory(dir_ / "shared");
  WriteBytes(dir_ / "shared" / "tokeiro.ini", "[Client]\r\n");
  fs::create_symlink("shared/tokeiro.ini", SettingsFile());
  LoadAndSave();
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(SettingsFile())));
  EXPECT_EQ(ReadBytes(dir_ / "shared" / "tokeiro.ini"), kDefaultFile);
}

TEST_F(SettingsStore, StaleSaveFilesAreRemovedAndNothingElse) {
  // Names of the program's own temporary files, as a crashed save leaves them.
  const fs::path settingsStale = dir_ / "基本設定.ini.tokeiro-0123456789abcdef.tmp";
  const fs::path listStale = dir_ / "ServerAddr.ini.tokeiro-fedcba9876543210.tmp";
  ASSERT_TRUE(IsTemporaryPathFor(SettingsFile(), settingsStale));
  ASSERT_TRUE(IsTemporaryPathFor(ListFile(), listStale));
  WriteBytes(settingsStale, "[Cli");
  WriteBytes(listStale, "ntp.ni");
  // A user's files, and those of an older version, which are no longer told apart.
  const fs::path kept[] = {dir_ / "unrelated.tmp", dir_ / "基本設定.ini.tmp", dir_ / "ServerAddr.ini.tmp",
                           dir_ / "ServerAddr.ini.tokeiro-backup.tmp"};
  for (const fs::path& path : kept) WriteBytes(path, "x");
  RemoveStaleSaveFiles(dir_.path());
  EXPECT_FALSE(fs::exists(settingsStale));
  EXPECT_FALSE(fs::exists(listStale));
  for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
}

// The reported case: "ServerAddr.ini" links to a user's file, beside which
// the user keeps a "list.tmp" of their own.
TEST_F(SettingsStore, TheStartUpCleanupThroughALinkLeavesTheUsersFiles) {
  fs::create_directory(dir_ / "documents");
  WriteBytes(dir_ / "documents" / "list", "192.0.2.1");
  WriteBytes(dir_ / "documents" / "list.tmp", "the user's");
  fs::create_symlink(dir_ / "documents" / "list", ListFile());
  const fs::path stale = dir_ / "documents" / "list.tokeiro-0123456789abcdef.tmp";
  WriteBytes(stale, "192.0");
  RemoveStaleSaveFiles(dir_.path());
  EXPECT_EQ(ReadBytes(dir_ / "documents" / "list.tmp"), "the user's");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(LoadAndSave().serverList, std::vector<std::string>{"192.0.2.1"});
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ListFile())));
}

}  // namespace
}  // namespace tokeiro
