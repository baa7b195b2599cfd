#pragma once

#include <string>

#include "settings/client_settings.h"

namespace tokeiro {

// Opens an address with the desktop's default handler; failures are ignored.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const std::string& address) = 0;
};

enum class WebLinkGroup { kMaker, kFriend };  // mnuLinkA, mnuLinkB

// The address behind a web-links entry; empty for an index that has none.
std::string WebLinkAddress(const ClientSettings& settings, WebLinkGroup group, int index);

}  // namespace tokeiro
