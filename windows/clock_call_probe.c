// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
/* Makes each call that the Wine clock guard answers, each in a form that
 * cannot change any clock even where it reaches the kernel with every
 * capability: CLOCK_MONOTONIC cannot be set, a time with negative
 * microseconds is refused before anything is set (both EINVAL), and
 * adjtimex, clock_adjtime and ntp_adjtime without modes and adjtime
 * without a delta only read. Prints one line a
 * call: the name, the return value and errno's name. Refuses to run at all
 * while the process holds CAP_SYS_TIME. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>

static int holds_sys_time(void) {
  FILE* status = fopen("/proc/self/status", "r");
  if (!status) return 1;
  char line[256];
  unsigned long long effective = ~0ULL;
  while (fgets(line, sizeof line, status))
    if (sscanf(line, "CapEff: %llx", &effective) == 1) break;
  fclose(status);
  return (effective >> 25) & 1;
}

static void report(const char* call, int result) {
  printf("%s %d %s\n", call, result, result == 0 ? "-" : strerrorname_np(errno));
}

int main(void) {
  if (holds_sys_time()) {
    fprintf(stderr, "clock_call_probe: holds CAP_SYS_TIME; not calling anything\n");
    return 2;
  }
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  errno = 0;
  report("clock_settime", clock_settime(CLOCK_MONOTONIC, &now));
  const struct timeval invalid = {.tv_sec = 0, .tv_usec = -1};
  errno = 0;
  report("settimeofday", settimeofday(&invalid, NULL));
  struct timex query;
  memset(&query, 0, sizeof query);
  errno = 0;
  int state = adjtimex(&query);
  report("adjtimex", state < 0 ? -1 : 0);
  memset(&query, 0, sizeof query);
  errno = 0;
  state = clock_adjtime(CLOCK_REALTIME, &query);
  report("clock_adjtime", state < 0 ? -1 : 0);
  memset(&query, 0, sizeof query);
  errno = 0;
  state = ntp_adjtime(&query);
  report("ntp_adjtime", state < 0 ? -1 : 0);
  struct timeval pending;
  errno = 0;
  report("adjtime", adjtime(NULL, &pending));
  return 0;
}
