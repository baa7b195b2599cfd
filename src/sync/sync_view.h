// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "sync/status_labels.h"

namespace tokeiro {

// What synchronisation needs of the main window: lblState and lblStop show the
// labels, cboServer shows the server list and holds the entry typed into it.
class SyncView {
 public:
  virtual ~SyncView() = default;
  virtual void ShowStatus(const StatusLabels& labels) = 0;
  // The edit text of cboServer.
  virtual std::string ServerEditText() const = 0;
  // cboServer's list becomes `servers`, first to last, and item `selected`
  // is chosen: its text then stands in the edit field (empty for no item).
  virtual void ShowServers(const std::vector<std::string>& servers, int selected) = 0;
};

}  // namespace tokeiro
