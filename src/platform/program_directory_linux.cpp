// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/program_directory.h"

namespace tokeiro {

namespace fs = std::filesystem;

fs::path ExecutableDirectory() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : executable.parent_path();
}

fs::path UserSettingsDirectory() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && fs::path(configHome).is_absolute()) return fs::path(configHome) / "tokeiro";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry != nullptr ? entry->pw_dir : "/";
  }
  return fs::path(home) / ".config" / "tokeiro";
}

bool MayCreateFilesIn(const fs::path& directory) { return ::access(directory.c_str(), W_OK | X_OK) == 0; }

}  // namespace tokeiro
