// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace tokeiro {

// The Win32 codes SetSystemTime fails with when the process token lacks
// SeSystemtimePrivilege: a standard user, or an administrator's filtered UAC
// token.
inline constexpr std::uint32_t kWin32AccessDenied = 5;         // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kWin32PrivilegeNotHeld = 1314;  // ERROR_PRIVILEGE_NOT_HELD

// The program's own line after the system's message for a refused set on
// Windows: how to run with the right, in lines separated by '\n'. Empty for
// any other error, where running elevated would not help.
std::string WindowsClockSetAdvice(std::uint32_t error);

}  // namespace tokeiro
