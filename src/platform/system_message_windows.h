// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace tokeiro {

// The system's own text for a Win32 error code, in the user's language, as
// UTF-8 without the line ending FormatMessage puts after it. Never empty: a
// code the system has no text for gives its number.
std::string SystemMessage(DWORD error);

}  // namespace tokeiro
