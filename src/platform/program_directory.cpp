// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "platform/program_directory.h"

#include <system_error>

namespace tokeiro {

namespace fs = std::filesystem;

fs::path ProgramDirectoryFor(const fs::path& executableDirectory, const fs::path& userDirectory) {
  if (!executableDirectory.empty() && MayCreateFilesIn(executableDirectory)) return executableDirectory;
  // The error_code overload keeps a failed creation from throwing. The error is dropped and the
  // path is returned either way, so the directory may still not exist.
  std::error_code error;
  fs::create_directories(userDirectory, error);
  return userDirectory;
}

fs::path ChooseProgramDirectory() {
  return ProgramDirectoryFor(ExecutableDirectory(), UserSettingsDirectory());
}

}  // namespace tokeiro
