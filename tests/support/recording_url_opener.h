// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace tokeiro::testing {

// Records the addresses it is asked to open instead of opening them.
class RecordingUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

}  // namespace tokeiro::testing
