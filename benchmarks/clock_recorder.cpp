// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Preloaded into a client that the benchmarks run as an unprivileged user:
// every call that would set, step or slew the clock is written down and
// answered with success, and never reaches the kernel. It also notes when a
// widget is first shown and when a 48-byte datagram leaves, for the start-up
// figures. Lines go to the file named by TOKEIRO_BENCH_RECORD, times in ns:
//   settime CLOCKID REQUESTED_REALTIME REALTIME_AT_CALL MONOTONIC
//   settimeofday REQUESTED_REALTIME REALTIME_AT_CALL MONOTONIC
//   adjtime DELTA MONOTONIC            (DELTA: ns, positive moves the clock later)
//   adjtimex MODES MONOTONIC
//   show MONOTONIC
//   send BYTES MONOTONIC
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t kRequestSize = 48;  // bytes of an SNTP request

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return Nanoseconds(t);
}

// Raw system calls, so that recording never runs through the hooks below.
void Record(const char* format, ...) {
  const char* path = std::getenv("TOKEIRO_BENCH_RECORD");
  if (path == nullptr || *path == '\0') return;
  char line[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof(line) - 1, format, args);
  va_end(args);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(line) - 1) return;
  line[length] = '\n';
  const int saved = errno;
  const long fd = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    syscall(SYS_write, fd, line, length + 1);
    syscall(SYS_close, fd);
  }
  errno = saved;
}

bool IsDatagramSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof(type);
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

void NoteSend(int fd, std::size_t size) {
  if (size == kRequestSize && IsDatagramSocket(fd)) {
    Record("send %zu %lld", size, static_cast<long long>(Now(CLOCK_MONOTONIC)));
  }
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A read-only adjtimex: the answer a caller expects, with nothing changed.
int ReadKernelClockState(timex* buffer) {
  timex query{};
  const int state = static_cast<int>(syscall(SYS_adjtimex, &query));
  if (state >= 0) *buffer = query;
  return state;
}

}  // namespace

EXPORT int clock_settime(clockid_t clock, const timespec* requested) {
  Record("settime %d %lld %lld %lld", static_cast<int>(clock),
         static_cast<long long>(Nanoseconds(*requested)), static_cast<long long>(Now(CLOCK_REALTIME)),
         static_cast<long long>(Now(CLOCK_MONOTONIC)));
  return 0;
}

EXPORT int settimeofday(const timeval* requested, const struct timezone* /*zone*/) {
  if (requested != nullptr) {
    const std::int64_t ns =
        static_cast<std::int64_t>(requested->tv_sec) * 1'000'000'000 + requested->tv_usec * 1000;
    Record("settimeofday %lld %lld %lld", static_cast<long long>(ns),
           static_cast<long long>(Now(CLOCK_REALTIME)), static_cast<long long>(Now(CLOCK_MONOTONIC)));
  }
  return 0;
}

EXPORT int adjtime(const timeval* delta, timeval* previous) {
  if (delta != nullptr) {
    const std::int64_t ns = static_cast<std::int64_t>(delta->tv_sec) * 1'000'000'000 + delta->tv_usec * 1000;
    Record("adjtime %lld %lld", static_cast<long long>(ns), static_cast<long long>(Now(CLOCK_MONOTONIC)));
  }
  if (previous != nullptr) *previous = timeval{};
  return 0;
}

EXPORT int adjtimex(timex* buffer) {
  if (buffer->modes != 0) {
    Record("adjtimex %u %lld", buffer->modes, static_cast<long long>(Now(CLOCK_MONOTONIC)));
  }
  return ReadKernelClockState(buffer);
}

EXPORT int ntp_adjtime(timex* buffer) { return adjtimex(buffer); }

EXPORT int clock_adjtime(clockid_t /*clock*/, timex* buffer) { return adjtimex(buffer); }

EXPORT ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  NoteSend(fd, size);
  return real(fd, data, size);
}

EXPORT ssize_t send(int fd, const void* data, size_t size, int flags) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t, int)>("send");
  NoteSend(fd, size);
  return real(fd, data, size, flags);
}

EXPORT ssize_t sendto(int fd, const void* data, size_t size, int flags, const sockaddr* to,
                      socklen_t length) {
  static const auto real =
      Next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
  NoteSend(fd, size);
  return real(fd, data, size, flags, to, length);
}

EXPORT ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static const auto real = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  if (message != nullptr) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < message->msg_iovlen; ++i) size += message->msg_iov[i].iov_len;
    NoteSend(fd, size);
  }
  return real(fd, message, flags);
}

// QWidget::show() under its linker name, which the program's call binds to
// before Qt's: the program calls it once, when its start-up shows the main
// window. Only a Qt program ever reaches it.
EXPORT void _ZN7QWidget4showEv(void* widget) {  // NOLINT(bugprone-reserved-identifier)
  static const auto real = Next<void (*)(void*)>("_ZN7QWidget4showEv");
  if (real != nullptr) real(widget);
  Record("show %lld", static_cast<long long>(Now(CLOCK_MONOTONIC)));
}
