// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Preloaded into the test's ntpd beside libfaketime. ntpd takes a request's
// receive time from the kernel's timestamp (SCM_TIMESTAMPNS), which
// libfaketime leaves unshifted: this adds the shift of
// TOKEIRO_RECEIVE_SHIFT_SEC (signed seconds, "+3.25") to every timestamp
// that recvmsg returns, so that both of ntpd's stamps read the same clock.
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr std::int64_t kNsPerSec = 1000000000;

std::int64_t ShiftNs() {
  static const std::int64_t shift = [] {
    const char* text = std::getenv("TOKEIRO_RECEIVE_SHIFT_SEC");
    if (text == nullptr) return std::int64_t{0};
    const double sec = std::strtod(text, nullptr);
    return static_cast<std::int64_t>(sec * 1e9 + (sec < 0 ? -0.5 : 0.5));
  }();
  return shift;
}

// sec and fraction (fractionPerSec to the second) moved by shift ns.
void Shift(std::int64_t& sec, std::int64_t& fraction, std::int64_t fractionPerSec, std::int64_t shiftNs) {
  const std::int64_t nsPerUnit = kNsPerSec / fractionPerSec;
  std::int64_t total = fraction + shiftNs / nsPerUnit;
  sec += total / fractionPerSec;
  total %= fractionPerSec;
  if (total < 0) {
    total += fractionPerSec;
    sec -= 1;
  }
  fraction = total;
}

// timespec and timeval alike: two 64-bit fields on the 64-bit ABIs the tests run on.
struct Pair {
  std::int64_t first;
  std::int64_t second;
};
static_assert(sizeof(timespec) == sizeof(Pair) && sizeof(timeval) == sizeof(Pair));

void ShiftStamp(unsigned char* data, std::int64_t fractionPerSec) {
  Pair stamp;
  std::memcpy(&stamp, data, sizeof(stamp));
  std::int64_t sec = stamp.first;
  std::int64_t fraction = stamp.second;
  Shift(sec, fraction, fractionPerSec, ShiftNs());
  stamp.first = sec;
  stamp.second = fraction;
  std::memcpy(data, &stamp, sizeof(stamp));
}

void ShiftControlData(msghdr* message) {
  for (cmsghdr* header = CMSG_FIRSTHDR(message); header != nullptr; header = CMSG_NXTHDR(message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_len < CMSG_LEN(sizeof(Pair))) continue;
    switch (header->cmsg_type) {
      case SO_TIMESTAMPNS_OLD:
      case SO_TIMESTAMPNS_NEW:
        ShiftStamp(CMSG_DATA(header), kNsPerSec);
        break;
      case SO_TIMESTAMP_OLD:
      case SO_TIMESTAMP_NEW:
        ShiftStamp(CMSG_DATA(header), 1000000);
        break;
      default:
        break;
    }
  }
}

using RecvMsg = ssize_t (*)(int, msghdr*, int);

}  // namespace

extern "C" __attribute__((visibility("default"))) ssize_t recvmsg(int fd, msghdr* message, int flags) {
  static const auto real = reinterpret_cast<RecvMsg>(dlsym(RTLD_NEXT, "recvmsg"));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  const ssize_t received = real(fd, message, flags);
  if (received >= 0 && message != nullptr && message->msg_controllen > 0) ShiftControlData(message);
  return received;
}
