// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings_round_trip_harness.h"

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/code_page.h"
#include "platform/profile_text.h"
#include "scratch_directory.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "utf8_check.h"

namespace tokeiro::fuzzing {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// The texts that "基本設定.ini" stores: every key but the window coordinates.
bool IsStoredText(const ClientKey& key) {
  return !std::holds_alternative<std::int32_t ClientSettings::*>(key.field);
}

// The two texts that a load sets whatever the file says.
struct FixedText {
  const char* name;
  std::string (*value)(const ClientSettings&);
};
constexpr FixedText kFixedTexts[] = {
    {"stratum", [](const ClientSettings& s) { return s.stratum.text(); }},
    {"homePageAddr", [](const ClientSettings& s) { return s.homePageAddr; }},
};

// Made once for the whole run; only its files go after each input.
const ScratchDirectory& Scratch() {
  static const ScratchDirectory directory;
  return directory;
}

void RemoveFiles(const fs::path& directory) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    fs::remove_all(entry.path(), error);
  }
}

// Bytes as C escapes, cut short: enough to see which value went wrong.
std::string Printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::size_t kShown = 120;
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  if (bytes.size() > kShown) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

// What the store promises of any load: UTF-8 texts, INI values that fit the
// profile functions' buffer and hold no NUL, no empty server entries.
std::optional<std::string> CheckLoaded(const ClientSettings& settings) {
  for (const ClientKey& key : kClientKeys) {
    if (!IsStoredText(key)) continue;
    const std::string value = StoredText(settings, key);
    if (!IsValidUtf8(value)) return std::string(key.name) + " is not UTF-8: " + Printable(value);
    if (value.empty() || value.find('\0') != std::string::npos ||
        ToCodePage(value).size() > ProfileText::kMaxValueBytes) {
      return std::string(key.name) + " is empty, holds a NUL or is too long: " + Printable(value);
    }
  }
  if (settings.serverList.empty()) return std::string("the server list is empty");
  for (const std::string& entry : settings.serverList) {
    if (!IsValidUtf8(entry)) return "a server entry is not UTF-8: " + Printable(entry);
    if (entry.empty() || entry.find_first_of("\r\n") != std::string::npos) {
      return "a server entry is empty or holds a line ending: " + Printable(entry);
    }
  }
  return std::nullopt;
}

std::optional<std::string> Difference(const ClientSettings& first, const ClientSettings& second) {
  auto compare = [&](const char* name, const std::string& before,
                     const std::string& after) -> std::optional<std::string> {
    if (before == after) return std::nullopt;
    return std::string(name) + " read back as " + Printable(after) + " instead of " + Printable(before);
  };
  for (const ClientKey& key : kClientKeys) {
    if (!IsStoredText(key)) continue;
    if (auto difference = compare(key.name, StoredText(first, key), StoredText(second, key)))
      return difference;
  }
  for (const FixedText& field : kFixedTexts) {
    if (auto difference = compare(field.name, field.value(first), field.value(second))) return difference;
  }
  if (first.windowTop != second.windowTop || first.windowLeft != second.windowLeft) {
    return "the window position read back as " + std::to_string(second.windowTop) + "," +
           std::to_string(second.windowLeft) + " instead of " + std::to_string(first.windowTop) + "," +
           std::to_string(first.windowLeft);
  }
  if (first.serverList != second.serverList) {
    return "the server list read back with " + std::to_string(second.serverList.size()) + " entries (" +
           std::to_string(first.serverList.size()) + " before)";
  }
  return std::nullopt;
}

struct StoredFiles {
  std::string settings;
  std::string serverList;
};

StoredFiles ReadFiles(const ScratchDirectory& directory) {
  return {ReadBytes(directory / kSettingsFileName), ReadBytes(directory / kServerListFileName)};
}

ClientSettings Load(const ScratchDirectory& directory) {
  ClientSettings settings;
  LoadSettings(settings, directory.path());
  return settings;
}

std::optional<std::string> RoundTrip(const ScratchDirectory& directory, std::string_view input) {
  const std::size_t separator = input.find(kServerListSeparator);
  WriteBytes(directory / kSettingsFileName, input.substr(0, separator));
  if (separator != std::string_view::npos) {
    WriteBytes(directory / kServerListFileName, input.substr(separator + kServerListSeparator.size()));
  }

  const ClientSettings first = Load(directory);
  if (auto broken = CheckLoaded(first)) return "first load: " + *broken;
  SaveSettings(first, directory.path());
  const StoredFiles saved = ReadFiles(directory);

  const ClientSettings second = Load(directory);
  if (auto difference = Difference(first, second)) return "after a save, " + *difference;

  ClientSettings third = Load(directory);
  SaveSettings(third, directory.path());
  const StoredFiles savedAgain = ReadFiles(directory);
  if (savedAgain.settings != saved.settings) {
    return "a second save changed 基本設定.ini: " + Printable(saved.settings) + " became " +
           Printable(savedAgain.settings);
  }
  if (savedAgain.serverList != saved.serverList) {
    return "a second save changed ServerAddr.ini: " + Printable(saved.serverList) + " became " +
           Printable(savedAgain.serverList);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SettingsRoundTripViolation(std::span<const std::uint8_t> input) {
  const ScratchDirectory& directory = Scratch();
  if (directory.path().empty()) return "no scratch directory";
  std::optional<std::string> violation =
      RoundTrip(directory, std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  RemoveFiles(directory.path());
  return violation;
}

}  // namespace tokeiro::fuzzing
