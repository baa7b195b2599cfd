// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
/* Preloaded into every Wine process that cmake/wine-run.sh starts: each call
 * that could set or steer the host's clock is answered EPERM without reaching
 * the kernel, and written as one line to the file that
 * TOKEIRO_WINE_CLOCK_LOG names (standard error when unset). The runner also
 * removes CAP_SYS_TIME, so the kernel would refuse these calls anyway; this
 * makes them visible. Built by the runner with the host's C compiler. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

static void record(const char* call, const char* arguments) {
  char exe[256];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[length > 0 ? length : 0] = '\0';
  char line[768];
  int size =
      snprintf(line, sizeof line, "refused %s(%s) pid %ld exe %s\n", call, arguments, (long)getpid(), exe);
  if (size < 0) return;
  if ((size_t)size >= sizeof line) size = sizeof line - 1;
  const char* log = getenv("TOKEIRO_WINE_CLOCK_LOG");
  int fd = log && *log ? open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : 2;
  if (fd < 0) fd = 2;
  ssize_t written = write(fd, line, (size_t)size);
  (void)written;
  if (fd != 2) close(fd);
}

static int refuse(const char* call, const char* arguments) {
  record(call, arguments);
  errno = EPERM;
  return -1;
}

/* glibc declares the time nonnull; a caller may pass NULL all the same. */
__attribute__((noinline)) static int refuse_clock_settime(int clock, const struct timespec* time) {
  char arguments[96];
  if (time)
    snprintf(arguments, sizeof arguments, "clock %d, %lld s + %ld ns", clock, (long long)time->tv_sec,
             time->tv_nsec);
  else
    snprintf(arguments, sizeof arguments, "clock %d, NULL", clock);
  return refuse("clock_settime", arguments);
}

int clock_settime(clockid_t clock, const struct timespec* time) {
  return refuse_clock_settime((int)clock, time);
}

int settimeofday(const struct timeval* time, const struct timezone* zone) {
  char arguments[96];
  if (time)
    snprintf(arguments, sizeof arguments, "%lld s + %ld us%s", (long long)time->tv_sec, (long)time->tv_usec,
             zone ? ", zone" : "");
  else
    snprintf(arguments, sizeof arguments, "NULL%s", zone ? ", zone" : "");
  return refuse("settimeofday", arguments);
}

/* Gone from glibc's headers, still in its library for old programs. */
int stime(const time_t* time);
int stime(const time_t* time) {
  char arguments[48];
  if (time)
    snprintf(arguments, sizeof arguments, "%lld s", (long long)*time);
  else
    snprintf(arguments, sizeof arguments, "NULL");
  return refuse("stime", arguments);
}

static int refuse_adjustment(const char* call, int clock, const struct timex* adjustment) {
  char arguments[96];
  snprintf(arguments, sizeof arguments, "clock %d, modes 0x%x", clock,
           adjustment ? (unsigned)adjustment->modes : 0u);
  return refuse(call, arguments);
}

int adjtimex(struct timex* adjustment) { return refuse_adjustment("adjtimex", CLOCK_REALTIME, adjustment); }

int ntp_adjtime(struct timex* adjustment) {
  return refuse_adjustment("ntp_adjtime", CLOCK_REALTIME, adjustment);
}

int clock_adjtime(clockid_t clock, struct timex* adjustment) {
  return refuse_adjustment("clock_adjtime", (int)clock, adjustment);
}

int adjtime(const struct timeval* delta, struct timeval* old_delta) {
  (void)old_delta;
  char arguments[64];
  if (delta)
    snprintf(arguments, sizeof arguments, "%lld s + %ld us", (long long)delta->tv_sec, (long)delta->tv_usec);
  else
    snprintf(arguments, sizeof arguments, "NULL");
  return refuse("adjtime", arguments);
}
