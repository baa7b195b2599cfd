// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "settings/client_settings.h"
#include "settings/main_window_link.h"
#include "settings/settings_keys.h"

namespace tokeiro {

// The settings dialog's left half as plain values: the texts of its boxes and
// the states of its check boxes.
struct SettingsForm {
  bool chkStrtup = false;
  bool chkAlways = false;
  std::string txtNtpPort;
  std::string txtAutoSet;  // minutes
  std::string txtGosa;     // tolerance, milliseconds
  std::string txtOuto;     // allowed response time, milliseconds
  std::string txtOffset;   // seconds
  std::string txtStratum;
};

// Fallback texts for boxes that hold no number when the settings are applied:
// the tolerance, the allowed response time and the offset fall back to their
// defaults, the other three to values of the dialog's own.
inline constexpr const char* kPortFallback = "0";
inline constexpr const char* kToleranceFallback = DefaultText(&ClientSettings::toleranceMs);
inline constexpr const char* kAllowedResponseFallback = DefaultText(&ClientSettings::allowedResponse);
inline constexpr const char* kOffsetFallback = DefaultText(&ClientSettings::offsetSec);
inline constexpr const char* kIntervalFallback = "1";
inline constexpr const char* kStratumFallback = "1";

SettingsForm LoadSettingsForm(const ClientSettings& settings);

// Writes the form and the editor's entries into the settings and the main
// window, in a fixed order; a box that holds no number first takes its
// fallback text, in the form too.
void ApplySettingsForm(SettingsForm& form, const std::vector<std::string>& entries, ClientSettings& settings,
                       MainWindowLink& mainWindow);

}  // namespace tokeiro
