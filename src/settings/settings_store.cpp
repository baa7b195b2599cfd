#include "settings/settings_store.h"

#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "base/number_text.h"
#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/profile_file.h"
#include "platform/regular_file.h"
#include "settings/fixed_addresses.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClientSection = "Client";
constexpr const char* kHomePageSection = "HP";
constexpr const char* kNtsSection = "NTS";
constexpr const char* kNtsCaFileKey = "CAFile";
constexpr const char* kHomePageKey = "addr";

// The "Client" keys in the order they are read and written. Each row holds a
// text field or a window coordinate.
struct ClientKey {
  const char* name;
  std::string ClientSettings::*text;
  std::int32_t ClientSettings::*coordinate;
  const char* defaultValue;
};

constexpr ClientKey kClientKeys[] = {
    {"サーバポート", &ClientSettings::serverPort, nullptr, "123"},
    {"常駐", &ClientSettings::resident, nullptr, kNo},
    {"オフセット", &ClientSettings::offsetSec, nullptr, "0"},
    {"定期調整間隔", &ClientSettings::adjustInterval, nullptr, "10"},
    {"起動時", &ClientSettings::connectAtStartup, nullptr, kNo},
    {"許容誤差", &ClientSettings::toleranceMs, nullptr, "200"},
    {"許容応答時間", &ClientSettings::allowedResponse, nullptr, "600"},
    {"オフセット有効", &ClientSettings::offsetEnabled, nullptr, kNo},
    {"縦位置", nullptr, &ClientSettings::windowTop, "0"},
    {"横位置", nullptr, &ClientSettings::windowLeft, "0"},
};

// The file names are UTF-8 whatever the system's narrow encoding.
fs::path FilePath(const fs::path& directory, const char* utf8Name) {
  return directory / fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Name)));
}

// A read that yields no characters gives the default.
std::string ValueOr(std::string value, std::string_view defaultValue) {
  return value.empty() ? std::string(defaultValue) : std::move(value);
}

// A decimal number, rounded half to even; anything else, or a number outside
// 32 bits, leaves the coordinate as it was.
void SetCoordinate(std::int32_t& coordinate, const std::string& text) {
  const std::optional<double> number = ParseNumber(text);
  if (!number) return;
  const double rounded = RoundHalfEven(*number);
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return;
  }
  coordinate = static_cast<std::int32_t>(rounded);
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
    const std::string value = ValueOr(file.Read(kClientSection, key.name), key.defaultValue);
    if (key.text != nullptr) {
      settings.*key.text = value;
    } else {
      SetCoordinate(settings.*key.coordinate, value);
    }
  }
  settings.stratum = '0';                    // not stored: "0" after every load
  settings.homePageAddr = kHomePageAddress;  // "HP" is written only, never read

  // Relative to the folder of the settings file that names it (the program's
  // or the user's): the key is read from there.
  const std::string caFile = file.Read(kNtsSection, kNtsCaFileKey);
  if (!caFile.empty()) {
    const std::u8string path = FilePath(directory, caFile.c_str()).u8string();
    settings.ntsCaFile.assign(path.begin(), path.end());
  }

  settings.serverList = ReadServerList(FilePath(directory, kServerListFileName));
}

ClientSettings DefaultClientSettings() {
  ClientSettings settings;
  for (const ClientKey& key : kClientKeys) {
    if (key.text != nullptr) {
      settings.*key.text = key.defaultValue;
    } else {
      SetCoordinate(settings.*key.coordinate, key.defaultValue);
    }
  }
  // A char, not "0": GCC 12 at -O3 warns falsely (-Wrestrict) on a one-letter literal.
  settings.stratum = '0';
  settings.homePageAddr = kHomePageAddress;
  settings.serverList = DefaultServers();
  return settings;
}

void SaveSettings(const ClientSettings& settings, const fs::path& directory, FileCalls& calls) {
  ProfileFile file(FilePath(directory, kSettingsFileName), calls);
  for (const ClientKey& key : kClientKeys) {
    file.Write(kClientSection, key.name,
               key.text != nullptr ? settings.*key.text : std::to_string(settings.*key.coordinate));
  }
  file.Write(kHomePageSection, kHomePageKey, settings.homePageAddr);
  file.Save();

  WriteServerList(settings.serverList, FilePath(directory, kServerListFileName), calls);
}

void RemoveStaleSaveFiles(const fs::path& directory) {
  RemoveStaleTemporaryFiles(FilePath(directory, kSettingsFileName));
  RemoveStaleTemporaryFiles(FilePath(directory, kServerListFileName));
}

std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& defaultValue,
                         const fs::path& file) {
  return ValueOr(ProfileFile(file).Read(section, key), defaultValue);
}

void WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const fs::path& file) {
  ProfileFile profile(file);
  profile.Write(section, key, value);
  profile.Save();
}

}  // namespace tokeiro
