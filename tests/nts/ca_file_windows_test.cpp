// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// The CA file on Windows: what the open gives decides (GetFileType), so a
// folder, a device or a pipe is refused at once, and a file over the limit
// with its own failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "nts/trust_store.h"
#include "scratch_directory.h"

namespace tokeiro::nts {
namespace {

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

TEST(WindowsCaFile, WhatIsNoFileOnADiskIsRefusedAndALargeFileIsTooLarge) {
  testing::ScratchDirectory dir;
  std::filesystem::create_directory(dir / "folder.pem");
  testing::WriteBytes(dir / "large.pem", std::string(kCaFileSizeLimit + 1, '\n'));
  const HANDLE pipe = ::CreateNamedPipeW(L"\\\\.\\pipe\\tokeiro-ca-file-test", PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE, 2, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct Case {
    std::string path;
    TrustFailure failure;
  };
  const Case cases[] = {
      {Utf8(dir / "folder.pem"), TrustFailure::kCaFileUnusable},
      {"NUL", TrustFailure::kCaFileUnusable},
      {"\\\\.\\pipe\\tokeiro-ca-file-test", TrustFailure::kCaFileUnusable},
      {Utf8(dir / "missing.pem"), TrustFailure::kCaFileUnusable},
      {Utf8(dir / "large.pem"), TrustFailure::kCaFileTooLarge},
  };
  for (const Case& c : cases) {
    const LoadedTrust loaded = LoadTrust(c.path);
    EXPECT_EQ(loaded.failure, c.failure) << c.path;
    EXPECT_FALSE(loaded.store) << c.path;
    EXPECT_EQ(loaded.error.rfind(c.path + ": ", 0), 0u) << loaded.error;
  }
  ::CloseHandle(pipe);
}

}  // namespace
}  // namespace tokeiro::nts
