// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// What counts as a regular file for the settings files on Windows: a file on
// a disk within the size limit; a folder or a device is none.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "scratch_directory.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::WriteBytes;

TEST(WindowsRegularFile, OnlyAFileOnADiskWithinTheLimitIsRead) {
  ScratchDirectory dir;
  EXPECT_EQ(ReadRegularFile(dir / "missing.ini").found, FileAtPath::kNothing);
  EXPECT_EQ(ReadRegularFile(dir / "missing" / "f.ini").found, FileAtPath::kNothing);
  WriteBytes(dir / "f.ini", "[S]\r\nk=v\r\n");
  const RegularFileRead read = ReadRegularFile(dir / "f.ini");
  EXPECT_EQ(read.found, FileAtPath::kRegularFile);
  EXPECT_EQ(read.bytes, "[S]\r\nk=v\r\n");
  WriteBytes(dir / "limit.ini", std::string(64, 'x'));
  EXPECT_EQ(ReadRegularFile(dir / "limit.ini", 64).bytes.size(), 64u);
  EXPECT_EQ(ReadRegularFile(dir / "limit.ini", 63).found, FileAtPath::kOther);
  EXPECT_EQ(LookAtFile(dir / "limit.ini", 63), FileAtPath::kOther);
  fs::create_directory(dir / "folder.ini");
  EXPECT_EQ(ReadRegularFile(dir / "folder.ini").found, FileAtPath::kOther);
  EXPECT_EQ(LookAtFile(dir / "folder.ini"), FileAtPath::kOther);
}

// Only a file on a disk over the limit is too large; a folder or a device is
// refused for being no file.
TEST(WindowsRegularFile, TooLargeIsToldApartFromNoFile) {
  ScratchDirectory dir;
  WriteBytes(dir / "over.ini", std::string(65, 'x'));
  fs::create_directory(dir / "folder.ini");
  EXPECT_TRUE(ReadRegularFile(dir / "over.ini", 64).tooLarge);
  EXPECT_FALSE(ReadRegularFile(dir / "over.ini", 65).tooLarge);
  EXPECT_FALSE(ReadRegularFile(dir / "folder.ini", 64).tooLarge);
  EXPECT_FALSE(ReadRegularFile(L"NUL", 64).tooLarge);
  EXPECT_FALSE(ReadRegularFile(dir / "missing.ini", 64).tooLarge);
}

// NUL has the attributes of a file; only what the open gives tells.
TEST(WindowsRegularFile, ADeviceOrAPipeIsNoFile) {
  EXPECT_EQ(ReadRegularFile(L"NUL").found, FileAtPath::kOther);
  EXPECT_EQ(ReadRegularFile(L"\\\\.\\NUL").found, FileAtPath::kOther);
  EXPECT_EQ(LookAtFile(L"NUL"), FileAtPath::kOther);
  const HANDLE pipe = ::CreateNamedPipeW(L"\\\\.\\pipe\\tokeiro-regular-file-test", PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE, 2, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadRegularFile(L"\\\\.\\pipe\\tokeiro-regular-file-test").found, FileAtPath::kOther);
  EXPECT_EQ(LookAtFile(L"\\\\.\\pipe\\tokeiro-regular-file-test"), FileAtPath::kOther);
  ::CloseHandle(pipe);
}

// Wine shows the Unix root as drive Z: there, /dev/zero is a device that
// never ends.
TEST(WindowsRegularFile, AnEndlessDeviceIsNotRead) {
  const fs::path zero = L"Z:\\dev\\zero";
  const HANDLE probe = ::CreateFileW(zero.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no Z:\\dev\\zero here";
  ::CloseHandle(probe);
  const RegularFileRead read = ReadRegularFile(zero);
  EXPECT_EQ(read.found, FileAtPath::kOther);
  EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
}  // namespace tokeiro
