// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_replace.h"

namespace tokeiro {

// The file a chain of symbolic links at `path` leads to (which need not exist).
std::filesystem::path FollowLinks(std::filesystem::path path);

// Creates a temporary file of a new name next to `target` through
// `calls.Open`; a name another process took is given up for a new one.
// The handle, or -1 with errno from the failing open.
int OpenNewTemporaryFile(FileCalls& calls, const std::filesystem::path& target, unsigned mode,
                         std::filesystem::path& temporary);

// Writes every byte, however the writes split them; false on the first failure.
bool WriteAll(FileCalls& calls, int handle, std::string_view bytes);

// Removes `file` when it is a regular file that no replacement holds open;
// each system's own test of that.
void RemoveUnusedTemporaryFile(const std::filesystem::path& file);

}  // namespace tokeiro
