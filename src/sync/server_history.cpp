#include "sync/server_history.h"

namespace tokeiro {

void MoveServerToTop(SyncView& view, const std::string& entry) {
  const int count = view.ServerItemCount();
  for (int i = 0; i < count; ++i) {
    if (view.ServerItem(i) == entry) {
      view.RemoveServerItem(i);
      break;
    }
  }
  view.InsertServerItem(0, entry);
}

std::vector<std::string> ServerItems(const SyncView& view) {
  const int count = view.ServerItemCount();
  std::vector<std::string> items;
  items.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (int i = 0; i < count; ++i) items.push_back(view.ServerItem(i));
  return items;
}

}  // namespace tokeiro
