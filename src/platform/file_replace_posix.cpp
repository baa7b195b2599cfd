// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// A crash-safe replacement: write a temporary file next to the old one, flush
// it, and rename it over the old one. Writing the old file in place would leave
// it emptied or half written when the process is killed during the save.
// Each save creates a temporary file of its own and holds a lock on it until
// it is renamed, so that another instance neither writes into it nor takes it
// for the leftover of a crash.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file_replace.h"
#include "platform/file_replace_steps.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

class PosixFileCalls : public FileCalls {
 public:
  int Open(const fs::path& path, unsigned mode) override {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // Between the create and the lock a starting instance's cleanup may have
    // locked the new file and removed it: then the name is given up. A file
    // system without locks is written unlocked, and its cleanup leaves all.
    int locked = -1;
    do {
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    struct stat opened {};
    if ((locked != 0 && errno == EWOULDBLOCK) || ::fstat(fd, &opened) != 0 || opened.st_nlink == 0) {
      ::close(fd);
      errno = EEXIST;
      return -1;
    }
    return fd;
  }
  long Write(int handle, const char* data, std::size_t size) override {
    ssize_t n = -1;
    do {
      n = ::write(handle, data, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
  }
  bool Sync(int handle) override { return ::fsync(handle) == 0; }
  bool Close(int handle) override { return ::close(handle) == 0; }
  bool Rename(const fs::path& from, const fs::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
};

// Makes the rename itself survive a power cut; the content is safe already.
void SyncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileCalls& SystemFileCalls() {
  static PosixFileCalls calls;
  return calls;
}

bool ReplaceFileContent(const fs::path& path, std::string_view bytes, FileCalls& calls) {
  const fs::path target = FollowLinks(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return false;
    // The mode bits decide for root too, which access() would let through.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
      return false;
  }
  const unsigned mode = exists ? (old.st_mode & 07777) : 0666;

  fs::path temporary;
  const int handle = OpenNewTemporaryFile(calls, target, mode, temporary);
  if (handle < 0) return false;
  // Keeps the lock past the close until the rename: the lock lives as long as
  // any descriptor of the open file.
  const int lockHolder = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  bool ok = true;
  if (exists) {
    // The owner first: changing it may clear the set-id bits that fchmod then restores.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(handle, old.st_uid, old.st_gid);
    }
    ok = ::fchmod(handle, static_cast<mode_t>(mode)) == 0;
  }
  ok = ok && WriteAll(calls, handle, bytes) && calls.Sync(handle);
  if (!ok) ::close(handle);
  ok = ok && calls.Close(handle) && calls.Rename(temporary, target);
  if (!ok) ::unlink(temporary.c_str());
  if (lockHolder >= 0) ::close(lockHolder);
  if (!ok) return false;
  SyncDirectory(target.parent_path());
  return true;
}

void RemoveUnusedTemporaryFile(const fs::path& file) {
  // Only a regular file can be a save's; a device is not even opened.
  struct stat named {};
  if (::lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(file.c_str(), O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | kFlags);  // a write-only file's mode
  if (fd < 0) return;
  // A running save holds the lock. Taken here, the file is a dead save's,
  // provided the name still leads to the very file locked.
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    ::unlink(file.c_str());
  }
  ::close(fd);
}

}  // namespace tokeiro
