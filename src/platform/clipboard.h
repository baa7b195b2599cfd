// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace tokeiro {

// The system clipboard as the activity log uses it.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void Clear() = 0;
  // Puts UTF-8 text on the clipboard as plain text only.
  virtual void SetPlainText(std::string_view text) = 0;
};

}  // namespace tokeiro
