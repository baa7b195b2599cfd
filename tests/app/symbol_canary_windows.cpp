// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <windows.h>

// Never run: it only carries a reference to SetSystemTime, so that the symbol
// scan can show that it sees one.
BOOL(WINAPI* volatile keepSetSystemTime)(const SYSTEMTIME*) = &SetSystemTime;

int main() { return keepSetSystemTime == nullptr ? 1 : 0; }
