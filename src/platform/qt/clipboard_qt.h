// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clipboard.h"

namespace tokeiro {

// The application's clipboard (QGuiApplication::clipboard()).
class QtClipboard final : public Clipboard {
 public:
  void Clear() override;
  void SetPlainText(std::string_view text) override;
};

}  // namespace tokeiro
