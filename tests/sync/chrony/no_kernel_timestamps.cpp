// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Preloaded into the test's chronyd. chronyd prefers the kernel's receive
// timestamp (real time) to its own clock reading (shifted by libfaketime)
// whenever the two lie within 1 s of each other, which halves every shift
// below 1 s. Refusing the timestamp options makes it read its own clock.
#include <dlfcn.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

bool IsTimestampOption(int level, int name) {
  if (level != SOL_SOCKET) return false;
  switch (name) {
    case SO_TIMESTAMP_OLD:
    case SO_TIMESTAMPNS_OLD:
    case SO_TIMESTAMPING_OLD:
    case SO_TIMESTAMP_NEW:
    case SO_TIMESTAMPNS_NEW:
    case SO_TIMESTAMPING_NEW:
      return true;
    default:
      return false;
  }
}

using SetSockOpt = int (*)(int, int, int, const void*, socklen_t);

}  // namespace

extern "C" __attribute__((visibility("default"))) int setsockopt(int fd, int level, int name,
                                                                 const void* value, socklen_t length) {
  if (IsTimestampOption(level, name)) {
    errno = ENOPROTOOPT;
    return -1;
  }
  static const auto real = reinterpret_cast<SetSockOpt>(dlsym(RTLD_NEXT, "setsockopt"));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd, level, name, value, length);
}
