// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tokeiro {

// The most bytes a settings file may hold. The program's own files are a few
// hundred bytes, a long server list a few kilobytes; anything larger is no
// settings file, and reading it whole (a file that grows while it is read)
// could take all the memory.
inline constexpr std::size_t kSettingsFileSizeLimit = std::size_t{1} << 20;  // 1 MiB

// What stands at a path. kOther is anything that is not a regular file of at
// most the limit: a directory, a FIFO, a device, a socket, a larger file, a
// file this process may not open.
enum class FileAtPath { kNothing, kRegularFile, kOther };

struct RegularFileRead {
  FileAtPath found = FileAtPath::kNothing;
  std::string bytes;      // for kRegularFile: the whole content
  bool tooLarge = false;  // kOther for a regular file over the limit, or one that grew past it
};

// Reads the file at `path` (a symbolic link is followed) when it is a regular
// file of at most `limit` bytes. Never blocks on a FIFO or a device: it is
// opened without waiting and judged by what the open gave, not by a look
// before it, so a file put in its place meanwhile is judged too.
RegularFileRead ReadRegularFile(const std::filesystem::path& path,
                                std::size_t limit = kSettingsFileSizeLimit);

// The same judgement without reading the content.
FileAtPath LookAtFile(const std::filesystem::path& path, std::size_t limit = kSettingsFileSizeLimit);

}  // namespace tokeiro
