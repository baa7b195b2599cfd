// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tokeiro {

// The system calls with which a file's new content reaches the disk, one
// virtual function each, so that a test can make any step fail or stop the
// process there. Handles are file descriptors.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // Creates a new file at `path` for writing, with `mode` less the umask; a
  // handle, or -1. Fails with errno EEXIST when anything stands at `path`
  // (a symbolic link too) or another process took the name meanwhile. While
  // the handle, or a duplicate of it, is open, RemoveStaleTemporaryFiles of
  // any process leaves the file alone.
  virtual int Open(const std::filesystem::path& path, unsigned mode) = 0;
  // Writes up to `size` bytes; how many it wrote (possibly fewer), or -1.
  virtual long Write(int handle, const char* data, std::size_t size) = 0;
  // Returns once the content is on the disk.
  virtual bool Sync(int handle) = 0;
  virtual bool Close(int handle) = 0;
  // Puts `from` in the place of `to` in one step: a reader sees one or the other.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// The calls of this system.
FileCalls& SystemFileCalls();

// Gives the file at `path` the content `bytes` such that a failure or a crash
// at any step leaves the old content or the new one, never a mix or a part: the
// bytes go to a new temporary file of a name of its own in the same directory,
// which then takes the file's place. Two saves at once, in one process or two,
// each write their own file, so the one renamed last wins, whole. A symbolic
// link at `path` is followed and its target
// replaced; the link stays. An existing file keeps its permission bits (and its
// owner, where the system allows). A file without any write permission bit, or
// one this process may not write, is left as it is. False when the file was
// left as it was.
bool ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        FileCalls& calls = SystemFileCalls());

// Whether `candidate` has a name that ReplaceFileContent gives its temporary
// files for `path`: "<name>.tokeiro-<16 hexadecimal digits>.tmp" next to the
// file that a symbolic link at `path` leads to, <name> being that file's name.
bool IsTemporaryPathFor(const std::filesystem::path& path, const std::filesystem::path& candidate);

// The entries of such names that stand there now, whatever their kind.
std::vector<std::filesystem::path> TemporaryFilesFor(const std::filesystem::path& path);

// Removes the temporary files that replacements stopped half-way (a crash, a
// forced end) left for `path`: regular files of those names only, and only
// those that no running replacement, of this process or another, is writing.
// An entry that is a symbolic link, and every other file, stays. The program
// calls it once at start-up.
void RemoveStaleTemporaryFiles(const std::filesystem::path& path);

}  // namespace tokeiro
