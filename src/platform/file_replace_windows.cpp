// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// A crash-safe replacement: write a temporary file next to the old one, flush
// it, and put it in the old one's place. ReplaceFileW keeps the old file's
// attributes and security; a new file is moved into place. Each save creates
// a temporary file of its own, opened without sharing, so that no other
// instance writes into it or removes it while it is written.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <system_error>

#include "platform/file_replace.h"
#include "platform/file_replace_steps.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

class WindowsFileCalls : public FileCalls {
 public:
  // The mode's write bits are all Windows has of it.
  int Open(const fs::path& path, unsigned mode) override {
    int handle = -1;
    const int permission = (mode & 0222) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    if (::_wsopen_s(&handle, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _SH_DENYRW, permission) != 0) {
      return -1;
    }
    return handle;
  }
  long Write(int handle, const char* data, std::size_t size) override {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    return ::_write(handle, data, chunk);
  }
  bool Sync(int handle) override { return ::_commit(handle) == 0; }
  bool Close(int handle) override { return ::_close(handle) == 0; }
  bool Rename(const fs::path& from, const fs::path& to) override {
    if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
      return true;
    }
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
};

// Whether this process may write the existing file: its read-only attribute
// and its security both decide, for an administrator too.
bool MayWrite(const fs::path& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace

FileCalls& SystemFileCalls() {
  static WindowsFileCalls calls;
  return calls;
}

bool ReplaceFileContent(const fs::path& path, std::string_view bytes, FileCalls& calls) {
  const fs::path target = FollowLinks(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !MayWrite(target, attributes))) return false;

  fs::path temporary;
  const int handle = OpenNewTemporaryFile(calls, target, 0666, temporary);
  if (handle < 0) return false;
  bool ok = WriteAll(calls, handle, bytes) && calls.Sync(handle);
  if (!ok) ::_close(handle);
  ok = ok && calls.Close(handle) && calls.Rename(temporary, target);
  if (!ok) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  // ReplaceFileW should keep them, but not every implementation does.
  if (exists) ::SetFileAttributesW(target.c_str(), attributes);
  return true;
}

void RemoveUnusedTemporaryFile(const fs::path& file) {
  // Only a regular file can be a save's; a link is not followed.
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return;
  }
  // An open that shares nothing fails while a save has the file open.
  const HANDLE handle = ::CreateFileW(file.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &information) &&
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
  }
  ::CloseHandle(handle);
}

}  // namespace tokeiro
