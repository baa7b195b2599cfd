// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The profile files of the Windows build: the system's GetPrivateProfileStringA
// and WritePrivateProfileStringA, with the texts in the ANSI code page.
#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/regular_file.h"
#include "scratch_directory.h"
#include "settings/client_keys_cp932.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

using namespace testing::cp932;

TEST(WindowsProfileFile, ReadsAndWritesJapaneseNamesInCodePage932) {
  ScratchDirectory dir;
  const fs::path path = dir / "基本設定.ini";
  WriteBytes(path, "[Client]\r\n" + kServerPortKey + "=123\r\n");
  ProfileFile file(path);
  EXPECT_EQ(file.Read("client", "サーバポート"), "123");
  file.Write("Client", "常駐", "しない");
  EXPECT_EQ(file.Read("Client", "常駐"), "しない");  // at once, before the save
  EXPECT_TRUE(file.Save());
  EXPECT_EQ(ReadBytes(path),
            "[Client]\r\n" + kServerPortKey + "=123\r\n" + kResidentKey + "=" + kNoBytes + "\r\n");
}

TEST(WindowsProfileFile, ValuesWithBlanksOrQuotesAtAnEdgeReadBackUnchanged) {
  ScratchDirectory dir;
  const fs::path path = dir / "p.ini";
  const char* values[] = {" lead", "trail\t", "\"q\"", "'", "x'", "in side", "  ", ""};
  {
    ProfileFile file(path);
    for (const char* value : values) file.Write("S", value[0] == '\0' ? "empty" : value, value);
    EXPECT_TRUE(file.Save());
  }
  const ProfileFile again(path);
  for (const char* value : values) EXPECT_EQ(again.Read("S", value[0] == '\0' ? "empty" : value), value);
}

TEST(WindowsProfileFile, AnEmptyValueIsWrittenAsAKey) {
  ScratchDirectory dir;
  ProfileFile file(dir / "p.ini");
  file.Write("S", "k", "");
  EXPECT_TRUE(file.Save());
  EXPECT_EQ(ReadBytes(dir / "p.ini"), "[S]\r\nk=\r\n");
}

TEST(WindowsProfileFile, ALongValueReadsAsItsFirst1023Bytes) {
  ScratchDirectory dir;
  WriteBytes(dir / "p.ini", "[S]\r\nk=" + std::string(1500, '7') + "\r\n");
  EXPECT_EQ(ProfileFile(dir / "p.ini").Read("S", "k"), std::string(1023, '7'));
}

TEST(WindowsProfileFile, AMissingFileReadsEmptyAndStaysMissing) {
  ScratchDirectory dir;
  ProfileFile file(dir / "p.ini");
  EXPECT_EQ(file.Read("S", "k"), "");
  EXPECT_TRUE(file.Save());
  EXPECT_FALSE(fs::exists(dir / "p.ini"));
}

// Nothing is written for a key that already reads as the value: the file,
// blank lines and spacing included, stays as the user left it.
TEST(WindowsProfileFile, AnUnchangedKeyIsNotWritten) {
  ScratchDirectory dir;
  const std::string before = "[S]\r\nk = 1\r\n\r\nq=\"x\"\r\n";
  WriteBytes(dir / "p.ini", before);
  ProfileFile file(dir / "p.ini");
  file.Write("S", "k", "1");
  file.Write("s", "Q", "x");
  EXPECT_TRUE(file.Save());
  EXPECT_EQ(ReadBytes(dir / "p.ini"), before);
}

TEST(WindowsProfileFile, AReadOnlyFileIsLeftAsItWas) {
  ScratchDirectory dir;
  const fs::path path = dir / "p.ini";
  WriteBytes(path, "[S]\r\nk=v\r\n");
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  ProfileFile file(path);
  file.Write("S", "k", "changed");
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n");
  EXPECT_TRUE(file.Save());  // the failure is reported once
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsProfileFile, AFileInAMissingDirectoryCannotBeWritten) {
  ScratchDirectory dir;
  ProfileFile file(dir / "missing" / "p.ini");
  file.Write("S", "k", "v");
  EXPECT_FALSE(file.Save());
}

// 简 has no code page 932 spelling, so the ANSI functions cannot name a file
// below that folder by its long path.
TEST(WindowsProfileFile, AFolderTheCodePageCannotSpellIsReachedByItsShortName) {
  ScratchDirectory dir;
  const fs::path folder = dir / "简体 folder";
  fs::create_directory(folder);
  const fs::path path = folder / "基本設定.ini";
  {
    ProfileFile file(path);
    EXPECT_EQ(file.Read("Client", "常駐"), "");
    EXPECT_FALSE(fs::exists(path));
    file.Write("Client", "常駐", "する");
    file.Write("Client", "横位置", "-15");
    EXPECT_TRUE(file.Save());
  }
  EXPECT_EQ(ReadBytes(path),
            "[Client]\r\n" + kResidentKey + "=\x82\xB7\x82\xE9\r\n" + kLeftKey + "=-15\r\n");  // する
  EXPECT_EQ(ProfileFile(path).Read("Client", "常駐"), "する");
}

// What a device or a pipe holds is no profile: nothing is read from it or
// written into it. A file too large to be a settings file is left alone.
TEST(WindowsProfileFile, APipeADeviceOrAHugeFileIsNeitherReadNorWritten) {
  const HANDLE pipe = ::CreateNamedPipeW(L"\\\\.\\pipe\\tokeiro-profile-test", PIPE_ACCESS_INBOUND,
                                         PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  {
    ProfileFile file(L"\\\\.\\pipe\\tokeiro-profile-test");
    EXPECT_EQ(file.Read("Client", "k"), "");
    file.Write("Client", "k", "v");
    EXPECT_FALSE(file.Save());
  }
  DWORD waiting = 0;
  EXPECT_TRUE(!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0);
  ::CloseHandle(pipe);

  ProfileFile device(L"NUL");
  device.Write("Client", "k", "v");
  EXPECT_FALSE(device.Save());

  ScratchDirectory dir;
  std::string huge = "[Client]\r\nk=1\r\n";
  huge.resize(kSettingsFileSizeLimit + 1, ';');
  WriteBytes(dir / "p.ini", huge);
  ProfileFile file(dir / "p.ini");
  EXPECT_EQ(file.Read("Client", "k"), "");
  file.Write("Client", "k", "2");
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadBytes(dir / "p.ini"), huge);
}

}  // namespace
}  // namespace tokeiro
