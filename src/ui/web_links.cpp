// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/web_links.h"

#include "settings/fixed_addresses.h"

namespace tokeiro {

std::string WebLinkAddress(const ClientSettings& settings, WebLinkGroup group, int index) {
  if (group == WebLinkGroup::kMaker) {
    switch (index) {
      case 0:
        return settings.homePageAddr;
      case 1:
        return kFirstProgramAddress;
      case 2:
        return kSecondProgramAddress;
      default:
        return {};
    }
  }
  switch (index) {
    case 0:
      return kSecondHomePageAddress;
    case 1:
      return std::string(kSecondHomePageAddress) + kSecondHomePagePath;
    default:
      return {};
  }
}

}  // namespace tokeiro
