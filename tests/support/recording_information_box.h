// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "settings/message_box.h"

namespace tokeiro::testing {

// Records the message boxes instead of showing them.
class RecordingInformationBox : public InformationBox {
 public:
  struct Shown {
    std::string text;
    std::string title;
  };
  void Show(const std::string& text, const std::string& title) override { shown.push_back({text, title}); }
  std::vector<Shown> shown;
};

}  // namespace tokeiro::testing
