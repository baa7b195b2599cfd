// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_replace.h"
#include "platform/profile_file.h"
#include "settings/client_settings.h"

namespace tokeiro {

inline constexpr const char* kSettingsFileName = "基本設定.ini";
inline constexpr const char* kServerListFileName = "ServerAddr.ini";

// Fills every field from the two files in `directory`. What is there but no
// regular file of at most kSettingsFileSizeLimit bytes is not read: the
// defaults apply.
void LoadSettings(ClientSettings& settings, const std::filesystem::path& directory);
// What a load without either file gives, firstRun aside.
ClientSettings DefaultClientSettings();

// Writes every stored field and the server list into the two files in `directory`.
// Shows nothing and reports nothing: a failed write leaves the file as it was,
// and nothing is written through what a load could not read as a regular file.
// `calls` write the files; on Windows the profile functions write the settings
// file themselves and only the server list goes through `calls`.
void SaveSettings(const ClientSettings& settings, const std::filesystem::path& directory,
                  FileCalls& calls = SystemFileCalls());
// Removes what saves stopped half-way (a crash, a forced end) left for the two
// files in `directory`: the program's own temporary files that no running
// instance is writing, nothing else. Called once at start-up, before LoadSettings.
void RemoveStaleSaveFiles(const std::filesystem::path& directory);

// One INI value; texts in UTF-8, the file in code page 932. A read that
// yields no characters gives the default.
std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& defaultValue,
                         const std::filesystem::path& file);
void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::filesystem::path& file);
// The same on a file opened once for a whole load or save, which the store
// uses; the writes reach the file at its Save.
std::string ReadIniValue(const ProfileFile& file, std::string_view section, std::string_view key,
                         std::string_view defaultValue);
void WriteIniValue(ProfileFile& file, std::string_view section, std::string_view key, std::string_view value);

}  // namespace tokeiro
