#pragma once

#include "platform/url_opener.h"

namespace tokeiro {

// The desktop's default handler, normally the web browser.
class DesktopUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& address) override;
};

}  // namespace tokeiro
