// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/settings_dialog_form.h"

#include <optional>

#include "base/number_text.h"
#include "base/step_guard.h"

namespace tokeiro {
namespace {

// The box's number as plain decimal text, after replacing a text that holds none.
std::string CheckedNumberText(std::string& box, const char* fallback) {
  std::optional<double> number = ParseNumber(box);
  if (!number) {
    box = fallback;
    number = ParseNumber(box);
  }
  return NumberText(*number);
}

const char* Flag(bool checked) { return checked ? kYes : kNo; }

}  // namespace

SettingsForm LoadSettingsForm(const ClientSettings& settings) {
  SettingsForm form;
  form.chkStrtup = settings.connectAtStartup == kYes;
  form.chkAlways = settings.resident == kYes;
  form.txtAutoSet = settings.adjustInterval.text();
  form.txtGosa = settings.toleranceMs.text();
  form.txtOuto = settings.allowedResponse.text();
  form.txtOffset = settings.offsetSec.text();
  form.txtStratum = settings.stratum.text();
  form.txtNtpPort = settings.serverPort.text();
  return form;
}

void ApplySettingsForm(SettingsForm& form, const std::vector<std::string>& entries, ClientSettings& settings,
                       MainWindowLink& mainWindow) {
  GuardStep([&] { settings.connectAtStartup = Flag(form.chkStrtup); });
  GuardStep([&] { settings.serverPort = CheckedNumberText(form.txtNtpPort, kPortFallback); });
  GuardStep([&] { settings.toleranceMs = CheckedNumberText(form.txtGosa, kToleranceFallback); });
  GuardStep([&] { settings.allowedResponse = CheckedNumberText(form.txtOuto, kAllowedResponseFallback); });
  GuardStep([&] { settings.offsetSec = CheckedNumberText(form.txtOffset, kOffsetFallback); });
  // The one-letter fallbacks are copied through a std::string: assigned in
  // place, GCC 12 at -O3 warns falsely (-Wrestrict).
  GuardStep([&] {
    if (!ParseNumber(form.txtAutoSet)) form.txtAutoSet = std::string(kIntervalFallback);
    // Stored as typed: the focus-out rule alone rounds it.
    settings.adjustInterval = form.txtAutoSet;
  });
  GuardStep([&] {
    if (!ParseNumber(form.txtStratum)) form.txtStratum = std::string(kStratumFallback);
    const double stratum = *ParseNumber(form.txtStratum);
    if (stratum < 0 || stratum > 255) form.txtStratum = std::string(kStratumFallback);
    settings.stratum = NumberText(*ParseNumber(form.txtStratum));
  });
  GuardStep([&] { settings.serverList = entries; });
  // The main window's handling reads the interval stored above.
  GuardStep([&] { mainWindow.SetChkAlways(form.chkAlways); });
  GuardStep([&] { settings.resident = Flag(form.chkAlways); });
  GuardStep([&] { mainWindow.ReplaceCboServerItems(settings.serverList); });
}

}  // namespace tokeiro
