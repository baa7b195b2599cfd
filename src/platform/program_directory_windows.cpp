// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "platform/program_directory.h"

namespace tokeiro {

namespace fs = std::filesystem;

fs::path ExecutableDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);  // the path was cut
  }
}

// %APPDATA%\Tokeiro, the user's roaming application data.
fs::path UserSettingsDirectory() {
  std::wstring appData(MAX_PATH, L'\0');
  DWORD length = ::GetEnvironmentVariableW(L"APPDATA", appData.data(), static_cast<DWORD>(appData.size()));
  if (length >= appData.size()) {  // too long for the buffer: the length it needs
    appData.resize(length);
    length = ::GetEnvironmentVariableW(L"APPDATA", appData.data(), static_cast<DWORD>(appData.size()));
  }
  if (length > 0 && length < appData.size()) {
    appData.resize(length);
    if (fs::path(appData).is_absolute()) return fs::path(appData) / L"Tokeiro";
  }
  wchar_t* known = nullptr;
  fs::path directory;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known))) {
    directory = fs::path(known) / L"Tokeiro";
  }
  ::CoTaskMemFree(known);
  return directory;
}

// Only trying tells: an installed program's folder denies it to a user by its
// security, which the attributes do not show. The file goes away with its
// handle, also on a crash.
bool MayCreateFilesIn(const fs::path& directory) {
  const fs::path probe = directory / (L"tokeiro-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp");
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

}  // namespace tokeiro
