// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "sync/server_history.h"

#include <algorithm>
#include <iterator>

namespace tokeiro {

std::vector<std::string> MostRecentlyUsed(const std::vector<std::string>& servers, const std::string& entry) {
  std::vector<std::string> result;
  result.reserve(servers.size() + 1);
  result.push_back(entry);
  const auto used = std::find(servers.begin(), servers.end(), entry);
  result.insert(result.end(), servers.begin(), used);
  if (used != servers.end()) result.insert(result.end(), std::next(used), servers.end());
  return result;
}

}  // namespace tokeiro
