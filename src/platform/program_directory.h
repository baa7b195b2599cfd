// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace tokeiro {

// The directory that holds the executable, or empty when it cannot be found.
std::filesystem::path ExecutableDirectory();

// The user's own directory for the program's settings: $XDG_CONFIG_HOME/tokeiro
// when that variable holds an absolute path, otherwise ~/.config/tokeiro.
std::filesystem::path UserSettingsDirectory();

// Whether this process may create files in `directory` now (and so replace
// them: the settings files are saved through a new file beside them).
bool MayCreateFilesIn(const std::filesystem::path& directory);

// `executableDirectory` when this process may create and replace files there;
// otherwise `userDirectory`, created when missing. An installed program's
// directory is not writable, and settings kept there would be lost at every
// save, so that every start would behave as a first run.
std::filesystem::path ProgramDirectoryFor(const std::filesystem::path& executableDirectory,
                                          const std::filesystem::path& userDirectory);

// What serves as the program directory for the two settings files. It looks at
// the system each time: the program calls it once at start-up, before it reads
// the settings, and keeps the answer for the whole run.
std::filesystem::path ChooseProgramDirectory();

}  // namespace tokeiro
