// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// What tokeiro.exe does with its settings when it starts, without its window:
// choose the program directory, load the two files and save them at once.
// The installer's test runs it from Program Files where no Qt build of the
// program is at hand. Prints the directory it chose.
#include <cstdio>
#include <filesystem>

#include "platform/program_directory.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"

int main() {
  const std::filesystem::path directory = tokeiro::ChooseProgramDirectory();
  tokeiro::RemoveStaleSaveFiles(directory);
  tokeiro::ClientSettings settings;
  tokeiro::LoadSettings(settings, directory);
  tokeiro::SaveSettings(settings, directory);
  std::printf("settings: %s\n", directory.string().c_str());
  return 0;
}
