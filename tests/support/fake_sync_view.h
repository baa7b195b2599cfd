// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_view.h"

namespace tokeiro::testing {

// The labels and the server combo box of the main window, kept as plain
// values of what they were last told to show.
class FakeSyncView : public SyncView {
 public:
  void ShowStatus(const StatusLabels& labels) override {
    shown_ = labels;
    ++statusShows_;
  }
  std::string ServerEditText() const override { return editText_; }
  // Choosing an item shows it in the edit field, as a drop-down combo box does.
  void ShowServers(const std::vector<std::string>& servers, int selected) override {
    if (failShowServers_) throw std::runtime_error("combo box refused");
    items_ = servers;
    editText_ =
        selected >= 0 && selected < static_cast<int>(items_.size()) ? items_[selected] : std::string();
  }

  // What the user types into the edit field.
  void SetServerEditText(std::string_view text) { editText_ = text; }

  const std::vector<std::string>& items() const { return items_; }
  const std::string& editText() const { return editText_; }
  const std::string& stopCaption() const { return shown_.stopCaption; }
  const std::string& stateCaption() const { return shown_.stateCaption; }
  BgrColor stateColor() const { return shown_.stateColor; }
  int statusShows() const { return statusShows_; }
  // ShowServers throws from now on, as a failing control would.
  void FailShowServers(bool fail) { failShowServers_ = fail; }

 private:
  StatusLabels shown_;  // as the window starts
  int statusShows_ = 0;
  std::string editText_;
  std::vector<std::string> items_;
  bool failShowServers_ = false;
};

}  // namespace tokeiro::testing
