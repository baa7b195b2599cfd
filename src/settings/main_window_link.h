// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tokeiro {

// What the settings dialog needs of the main window when it applies.
class MainWindowLink {
 public:
  virtual ~MainWindowLink() = default;
  // Sets the main window's chkAlways; its click handling runs only when this
  // changes the box's state, exactly as for a user's click.
  virtual void SetChkAlways(bool checked) = 0;
  // Clears cboServer, appends the entries first to last and selects the first.
  virtual void ReplaceCboServerItems(const std::vector<std::string>& entries) = 0;
};

}  // namespace tokeiro
