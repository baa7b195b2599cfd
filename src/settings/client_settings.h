// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/number_setting.h"

namespace tokeiro {

// The one settings record of a run. Texts are UTF-8; numbers are held as the
// decimal text the user or the file gave beside the number parsed from it,
// flags as the words "する" / "しない". The keys, their fields and their
// defaults: settings/settings_keys.h.
struct ClientSettings {
  NumberSetting serverPort;
  std::string resident;
  NumberSetting offsetSec;       // seconds, positive moves the clock later
  NumberSetting adjustInterval;  // minutes between adjustments in resident mode
  std::string connectAtStartup;
  NumberSetting toleranceMs;      // milliseconds
  NumberSetting allowedResponse;  // milliseconds
  NumberSetting stratum;          // not stored; "0" after every load
  std::string offsetEnabled;
  std::int32_t windowTop = 0;   // screen twips
  std::int32_t windowLeft = 0;  // screen twips
  std::string homePageAddr;
  bool firstRun = false;
  std::vector<std::string> serverList;  // most recently used first
  // [NTS] CAFile: a PEM file of CA certificates trusted besides the system's
  // store for "nts://" entries; empty when the key is missing. Never written:
  // the key stays in the file as the user put it.
  std::string ntsCaFile;
};

inline constexpr const char* kYes = "する";
inline constexpr const char* kNo = "しない";

}  // namespace tokeiro
