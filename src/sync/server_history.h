// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace tokeiro {

// The server list in most-recently-used order after using entry: the first
// item equal to entry (exact, case-sensitive) is taken out and entry goes
// first. The list has no limit.
std::vector<std::string> MostRecentlyUsed(const std::vector<std::string>& servers, const std::string& entry);

}  // namespace tokeiro
