#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_replace.h"

namespace tokeiro {

// The file a chain of symbolic links at `path` leads to (which need not exist).
std::filesystem::path FollowLinks(std::filesystem::path path);

// The fixed temporary name next to the file that is replaced.
std::filesystem::path TemporaryPathForTarget(const std::filesystem::path& target);

// Writes every byte, however the writes split them; false on the first failure.
bool WriteAll(FileCalls& calls, int handle, std::string_view bytes);

}  // namespace tokeiro
