// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/url_opener.h"

namespace tokeiro {

// The desktop's default handler, normally the web browser.
class DesktopUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& address) override;
};

}  // namespace tokeiro
