// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace tokeiro {

// Enables SE_SYSTEMTIME_NAME in the process token for as long as the object
// lives, and puts the privilege back as it was afterwards. SetSystemTime fails
// without it, even for an administrator, because the privilege is held but
// disabled by default.
class SystemTimePrivilege {
 public:
  SystemTimePrivilege();
  ~SystemTimePrivilege();
  SystemTimePrivilege(const SystemTimePrivilege&) = delete;
  SystemTimePrivilege& operator=(const SystemTimePrivilege&) = delete;

  // True when the privilege is enabled now.
  bool enabled() const { return error_ == ERROR_SUCCESS; }
  // Why it is not: ERROR_NOT_ALL_ASSIGNED when the account does not hold it.
  DWORD error() const { return error_; }

 private:
  HANDLE token_ = nullptr;
  TOKEN_PRIVILEGES previous_{};
  bool restore_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace tokeiro
