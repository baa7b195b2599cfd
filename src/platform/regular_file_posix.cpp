// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Settings files are read only from regular files: a FIFO would block the
// open, and a device such as /dev/zero never ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/regular_file.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

// A descriptor of the regular file at `path` of at most `limit` bytes, or -1
// with `found` (and `tooLarge`) saying why not.
int OpenRegularFile(const fs::path& path, std::size_t limit, FileAtPath& found, bool& tooLarge) {
  // Some devices act when opened (a tape rewinds, a serial line raises its
  // signals), so one that is plainly there is not opened at all.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    found = FileAtPath::kOther;
    return -1;
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    found = IsMissing(errno) ? FileAtPath::kNothing : FileAtPath::kOther;
    return -1;
  }
  // What was opened decides: the path may have changed since the look above.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size < 0 ||
      static_cast<unsigned long long>(opened.st_size) > limit) {
    tooLarge = S_ISREG(opened.st_mode) && opened.st_size > 0 &&
               static_cast<unsigned long long>(opened.st_size) > limit;
    ::close(fd);
    found = FileAtPath::kOther;
    return -1;
  }
  found = FileAtPath::kRegularFile;
  return fd;
}

}  // namespace

RegularFileRead ReadRegularFile(const fs::path& path, std::size_t limit) {
  RegularFileRead result;
  const int fd = OpenRegularFile(path, limit, result.found, result.tooLarge);
  if (fd < 0) return result;
  // One byte past the limit tells a file that grew while it was read; no more is read.
  char buffer[16384];
  for (;;) {
    const std::size_t room = std::min(sizeof buffer, limit + 1 - result.bytes.size());
    const ssize_t n = ::read(fd, buffer, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || result.bytes.size() + static_cast<std::size_t>(n) > limit) {
      result = {FileAtPath::kOther, {}, n > 0};
      break;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return result;
}

FileAtPath LookAtFile(const fs::path& path, std::size_t limit) {
  FileAtPath found = FileAtPath::kNothing;
  bool tooLarge = false;
  const int fd = OpenRegularFile(path, limit, found, tooLarge);
  if (fd >= 0) ::close(fd);
  return found;
}

}  // namespace tokeiro
