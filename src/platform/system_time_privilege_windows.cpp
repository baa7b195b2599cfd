#include "platform/system_time_privilege_windows.h"

#include <vector>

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

bool SystemTimePrivilegeEnabled() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  LUID luid{};
  bool enabled = false;
  if (size > 0 && ::GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size) &&
      LookUpPrivilege(luid)) {
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = privileges->Privileges[i];
      if (entry.Luid.LowPart == luid.LowPart && entry.Luid.HighPart == luid.HighPart) {
        enabled = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
      }
    }
  }
  ::CloseHandle(token);
  return enabled;
}

}  // namespace tokeiro
