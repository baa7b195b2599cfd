// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/system_time_privilege_windows.h"

namespace tokeiro {
namespace {

// SE_SYSTEMTIME_NAME, spelled wide whatever UNICODE says.
constexpr const wchar_t* kSystemTimePrivilege = L"SeSystemtimePrivilege";

bool LookUpPrivilege(LUID& luid) {
  return ::LookupPrivilegeValueW(nullptr, kSystemTimePrivilege, &luid) != 0;
}

}  // namespace

SystemTimePrivilege::SystemTimePrivilege() {
  LUID luid{};
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) {
    token_ = nullptr;
    error_ = ::GetLastError();
    return;
  }
  if (!LookUpPrivilege(luid)) {
    error_ = ::GetLastError();
    return;
  }
  TOKEN_PRIVILEGES wanted{};
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Luid = luid;
  wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  DWORD previousSize = sizeof previous_;
  if (!::AdjustTokenPrivileges(token_, FALSE, &wanted, sizeof previous_, &previous_, &previousSize)) {
    error_ = ::GetLastError();
    return;
  }
  // Success without the privilege: the call sets ERROR_NOT_ALL_ASSIGNED.
  error_ = ::GetLastError();
  restore_ = error_ == ERROR_SUCCESS;
}

SystemTimePrivilege::~SystemTimePrivilege() {
  if (restore_) ::AdjustTokenPrivileges(token_, FALSE, &previous_, 0, nullptr, nullptr);
  if (token_ != nullptr) ::CloseHandle(token_);
}

}  // namespace tokeiro
