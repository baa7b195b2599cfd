// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/settings_store.h"

#include <system_error>

#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/profile_file.h"
#include "platform/regular_file.h"
#include "settings/fixed_addresses.h"
#include "settings/settings_keys.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

// The file names are UTF-8 whatever the system's narrow encoding.
fs::path FilePath(const fs::path& directory, const char* utf8Name) {
  return directory / fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Name)));
}

std::vector<std::string> DefaultServers() { return {kDefaultServers.begin(), kDefaultServers.end()}; }

// One entry per line; LF, CR LF and a final line ending are all accepted, and
// the empty lines between them skipped. A line of blanks is an entry. Only a
// regular file is read; anything else gives the defaults.
std::vector<std::string> ReadServerList(const fs::path& path) {
  const RegularFileRead read = ReadRegularFile(path);
  if (read.found != FileAtPath::kRegularFile) return DefaultServers();
  const std::string text = FromCodePage(read.bytes);
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (entries.empty()) return DefaultServers();
  return entries;
}

// CR LF between the entries, none after the last. What stands at the path and
// could not be read (a FIFO, a device, a file too large) stays as it is: the
// list in memory holds nothing of it.
void WriteServerList(const std::vector<std::string>& entries, const fs::path& path, FileCalls& calls) {
  if (LookAtFile(path) == FileAtPath::kOther) return;
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += entries[i];
  }
  ReplaceFileContent(path, ToCodePage(text), calls);
}

}  // namespace

void LoadSettings(ClientSettings& settings, const fs::path& directory) {
  const fs::path settingsPath = FilePath(directory, kSettingsFileName);
  std::error_code error;
  if (!fs::is_regular_file(settingsPath, error) || error) settings.firstRun = true;

  const ProfileFile file(settingsPath);
  for (const ClientKey& key : kClientKeys) {
    SetFromStoredText(settings, key, ReadIniValue(file, kClientSection, key.name, key.defaultText));
  }
  settings.stratum = kStratumAtLoad;         // not stored
  settings.homePageAddr = kHomePageAddress;  // "HP" is written only, never read

  // Relative to the folder of the settings file that names it (the program's
  // or the user's): the key is read from there.
  const std::string caFile = ReadIniValue(file, kNtsSection, kNtsCaFileKey, "");
  if (!caFile.empty()) {
    const std::u8string path = FilePath(directory, caFile.c_str()).u8string();
    settings.ntsCaFile.assign(path.begin(), path.end());
  }

  settings.serverList = ReadServerList(FilePath(directory, kServerListFileName));
}

ClientSettings DefaultClientSettings() {
  ClientSettings settings;
  for (const ClientKey& key : kClientKeys) SetFromStoredText(settings, key, key.defaultText);
  settings.stratum = kStratumAtLoad;
  settings.homePageAddr = kHomePageAddress;
  settings.serverList = DefaultServers();
  return settings;
}

void SaveSettings(const ClientSettings& settings, const fs::path& directory, FileCalls& calls) {
  ProfileFile file(FilePath(directory, kSettingsFileName), calls);
  for (const ClientKey& key : kClientKeys) {
    WriteIniValue(file, kClientSection, key.name, StoredText(settings, key));
  }
  WriteIniValue(file, kHomePageSection, kHomePageKey, settings.homePageAddr);
  file.Save();

  WriteServerList(settings.serverList, FilePath(directory, kServerListFileName), calls);
}

void RemoveStaleSaveFiles(const fs::path& directory) {
  RemoveStaleTemporaryFiles(FilePath(directory, kSettingsFileName));
  RemoveStaleTemporaryFiles(FilePath(directory, kServerListFileName));
}

std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& defaultValue,
                         const fs::path& file) {
  return ReadIniValue(ProfileFile(file), section, key, defaultValue);
}

void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const fs::path& file) {
  ProfileFile profile(file);
  WriteIniValue(profile, section, key, value);
  profile.Save();
}

std::string ReadIniValue(const ProfileFile& file, std::string_view section, std::string_view key,
                         std::string_view defaultValue) {
  std::string value = file.Read(section, key);
  return value.empty() ? std::string(defaultValue) : value;
}

void WriteIniValue(ProfileFile& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  file.Write(section, key, value);
}

}  // namespace tokeiro
