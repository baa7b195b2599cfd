#include "platform/file_replace_steps.h"

#include <system_error>

namespace tokeiro {

namespace fs = std::filesystem;

fs::path FollowLinks(fs::path path) {
  for (int hop = 0; hop < 40; ++hop) {  // the kernel's own limit
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) break;
    fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

fs::path TemporaryPathForTarget(const fs::path& target) {
  fs::path temporary = target;
  temporary += ".tmp";
  return temporary;
}

bool WriteAll(FileCalls& calls, int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = calls.Write(handle, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

fs::path TemporaryPathFor(const fs::path& path) { return TemporaryPathForTarget(FollowLinks(path)); }

void RemoveStaleTemporaryFile(const fs::path& path) {
  std::error_code error;
  fs::remove(TemporaryPathFor(path), error);
}

}  // namespace tokeiro
