// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <time.h>

// Never run: it only carries a reference to clock_settime, so that the symbol
// scan can show that it sees one.
int (*volatile keepClockSettime)(clockid_t, const timespec*) = &clock_settime;

int main() { return keepClockSettime == nullptr ? 1 : 0; }
