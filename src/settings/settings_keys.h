// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "settings/client_settings.h"

namespace tokeiro {

inline constexpr const char* kClientSection = "Client";
inline constexpr const char* kHomePageSection = "HP";
inline constexpr const char* kHomePageKey = "addr";
inline constexpr const char* kNtsSection = "NTS";
inline constexpr const char* kNtsCaFileKey = "CAFile";

// The field of ClientSettings that holds a key's value.
using ClientField = std::variant<std::string ClientSettings::*, NumberSetting ClientSettings::*,
                                 std::int32_t ClientSettings::*>;

// One stored "Client" key: its name in the file, the text that a missing or
// empty value gives, and the field that holds it.
struct ClientKey {
  const char* name;
  const char* defaultText;
  ClientField field;
};

// Every "Client" key, in the order the settings file is read and written.
inline constexpr ClientKey kClientKeys[] = {
    {"サーバポート", "123", &ClientSettings::serverPort},
    {"常駐", kNo, &ClientSettings::resident},
    {"オフセット", "0", &ClientSettings::offsetSec},
    {"定期調整間隔", "10", &ClientSettings::adjustInterval},
    {"起動時", kNo, &ClientSettings::connectAtStartup},
    {"許容誤差", "200", &ClientSettings::toleranceMs},
    {"許容応答時間", "600", &ClientSettings::allowedResponse},
    {"オフセット有効", kNo, &ClientSettings::offsetEnabled},
    {"縦位置", "0", &ClientSettings::windowTop},
    {"横位置", "0", &ClientSettings::windowLeft},
};

// Not stored: the stratum every load starts with.
inline constexpr const char* kStratumAtLoad = "0";

// The default text of the key that `field` holds.
constexpr const char* DefaultText(ClientField field) {
  for (const ClientKey& key : kClientKeys) {
    if (key.field == field) return key.defaultText;
  }
  return "";
}

// The text a save writes for the key: a text as it is held, a window
// coordinate as a plain decimal integer.
std::string StoredText(const ClientSettings& settings, const ClientKey& key);
// Sets the key's field from the text a load read. A window coordinate takes
// a decimal number rounded half to even; any other text, or a number outside
// 32 bits, leaves the coordinate as it was.
void SetFromStoredText(ClientSettings& settings, const ClientKey& key, const std::string& text);

}  // namespace tokeiro
