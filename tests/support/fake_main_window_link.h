// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "settings/client_settings.h"
#include "settings/main_window_link.h"

namespace tokeiro::testing {

// The main window as the dialog sees it, with what the dialog pushed and
// what the settings held at that moment.
class FakeMainWindowLink : public MainWindowLink {
 public:
  explicit FakeMainWindowLink(const ClientSettings& settings) : settings_(settings) {}

  void SetChkAlways(bool checked) override {
    chkAlwaysCalls.push_back(checked);
    intervalSeenByChkAlways = settings_.adjustInterval.text();
    residentSeenByChkAlways = settings_.resident;
  }
  void ReplaceCboServerItems(const std::vector<std::string>& entries) override {
    ++cboServerCalls;
    cboServer = entries;
  }

  std::vector<bool> chkAlwaysCalls;
  std::string intervalSeenByChkAlways;
  std::string residentSeenByChkAlways;
  int cboServerCalls = 0;
  std::vector<std::string> cboServer;

 private:
  const ClientSettings& settings_;
};

}  // namespace tokeiro::testing
