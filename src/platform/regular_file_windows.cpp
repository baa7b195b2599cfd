// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Settings files are read only from regular files on a disk: a path may lead
// (through a link) to a device or a pipe, which would block or never end.
#include <windows.h>

#include <algorithm>

#include "platform/regular_file.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A handle of the regular file at `path` of at most `limit` bytes, or
// INVALID_HANDLE_VALUE with `found` (and `tooLarge`) saying why not.
HANDLE OpenRegularFile(const fs::path& path, std::size_t limit, FileAtPath& found, bool& tooLarge) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    found = IsMissing(::GetLastError()) ? FileAtPath::kNothing : FileAtPath::kOther;
    return INVALID_HANDLE_VALUE;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    found = FileAtPath::kOther;
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    found = IsMissing(::GetLastError()) ? FileAtPath::kNothing : FileAtPath::kOther;
    return INVALID_HANDLE_VALUE;
  }
  // What was opened decides: the path may have changed since the look above.
  BY_HANDLE_FILE_INFORMATION information{};
  const bool diskFile = ::GetFileType(file) == FILE_TYPE_DISK &&
                        ::GetFileInformationByHandle(file, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const unsigned long long size =
      (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  if (!diskFile || size > limit) {
    tooLarge = diskFile;
    ::CloseHandle(file);
    found = FileAtPath::kOther;
    return INVALID_HANDLE_VALUE;
  }
  found = FileAtPath::kRegularFile;
  return file;
}

}  // namespace

RegularFileRead ReadRegularFile(const fs::path& path, std::size_t limit) {
  RegularFileRead result;
  const HANDLE file = OpenRegularFile(path, limit, result.found, result.tooLarge);
  if (file == INVALID_HANDLE_VALUE) return result;
  // One byte past the limit tells a file that grew while it was read; no more is read.
  char buffer[16384];
  for (;;) {
    DWORD n = 0;
    const auto room = static_cast<DWORD>(std::min(sizeof buffer, limit + 1 - result.bytes.size()));
    if (!::ReadFile(file, buffer, room, &n, nullptr)) {
      result = {FileAtPath::kOther, {}};
      break;
    }
    if (result.bytes.size() + n > limit) {
      result = {FileAtPath::kOther, {}, true};
      break;
    }
    if (n == 0) break;
    result.bytes.append(buffer, n);
  }
  ::CloseHandle(file);
  return result;
}

FileAtPath LookAtFile(const fs::path& path, std::size_t limit) {
  FileAtPath found = FileAtPath::kNothing;
  bool tooLarge = false;
  const HANDLE file = OpenRegularFile(path, limit, found, tooLarge);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return found;
}

}  // namespace tokeiro
