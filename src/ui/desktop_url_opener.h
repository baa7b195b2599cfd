#pragma once

#include "ui/web_links.h"

namespace tokeiro {

// The desktop's default handler, normally the web browser.
class DesktopUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& address) override;
};

}  // namespace tokeiro
