#pragma once

#include <string>
#include <vector>

#include "sync/sync_view.h"

namespace tokeiro {

// Most-recently-used order of cboServer: the first item equal to entry (exact,
// case-sensitive) is removed, then entry goes to index 0. The list has no limit.
void MoveServerToTop(SyncView& view, const std::string& entry);

// All items of cboServer in list order.
std::vector<std::string> ServerItems(const SyncView& view);

}  // namespace tokeiro
