// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "settings/client_settings.h"

namespace tokeiro {

enum class WebLinkGroup { kMaker, kFriend };  // mnuLinkA, mnuLinkB

// The address behind a web-links entry; empty for an index that has none.
std::string WebLinkAddress(const ClientSettings& settings, WebLinkGroup group, int index);

}  // namespace tokeiro
