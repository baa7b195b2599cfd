// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Stands in for schtasks.exe in the installer's test: records its command
// line in C:\schtasks-calls.txt (UTF-16, a call a line) and copies the file
// given after /XML to C:\schtasks-task.xml. Registers nothing; answers 0.
// Wine's own schtasks accepts the task but keeps neither its trigger, its
// principal nor its command, which this shows as the installer wrote them.
// It is copied alone into system32: Windows' own DLLs only.
#include <windows.h>

#include <shellapi.h>

namespace {

void AppendLine(const wchar_t* path, const wchar_t* text) {
  const HANDLE file =
      ::CreateFileW(path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text, static_cast<DWORD>(::lstrlenW(text) * sizeof(wchar_t)), &written, nullptr);
  ::WriteFile(file, L"\r\n", 2 * sizeof(wchar_t), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

int main() {
  AppendLine(L"C:\\schtasks-calls.txt", ::GetCommandLineW());
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 1; args != nullptr && i + 1 < count; ++i) {
    if (::lstrcmpiW(args[i], L"/XML") == 0) ::CopyFileW(args[i + 1], L"C:\\schtasks-task.xml", FALSE);
  }
  ::LocalFree(args);
  return 0;
}
