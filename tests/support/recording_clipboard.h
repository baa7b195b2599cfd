// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"

namespace tokeiro::testing {

// Records what the log does to the clipboard.
class RecordingClipboard : public Clipboard {
 public:
  void Clear() override { calls.emplace_back("clear"); }
  void SetPlainText(std::string_view text) override { calls.push_back("text:" + std::string(text)); }
  std::vector<std::string> calls;
};

}  // namespace tokeiro::testing
