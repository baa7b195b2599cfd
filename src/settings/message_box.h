// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tokeiro {

// A modal message box with an information icon and an OK button only.
class InformationBox {
 public:
  virtual ~InformationBox() = default;
  virtual void Show(const std::string& text, const std::string& title) = 0;
};

}  // namespace tokeiro
