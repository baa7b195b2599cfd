#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tokeiro {

// The system calls with which a file's new content reaches the disk, one
// virtual function each, so that a test can make any step fail or stop the
// process there. Handles are file descriptors.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // Creates `path` or empties it, for writing; a new file gets `mode` less the
  // umask. A handle, or -1. Does not follow a symbolic link at `path`.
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
// bytes go to a temporary file of a fixed name in the same directory, which then
// takes the file's place. A symbolic link at `path` is followed and its target
// replaced; the link stays. An existing file keeps its permission bits (and its
// owner, where the system allows). A file without any write permission bit, or
// one this process may not write, is left as it is. False when the file was
// left as it was.
bool ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        FileCalls& calls = SystemFileCalls());

// The temporary file that ReplaceFileContent writes for `path`: next to the
// file that a symbolic link at `path` leads to.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Removes the temporary file that a replacement stopped half-way (a crash, a
// forced end) left for `path`. The program calls it once at start-up.
void RemoveStaleTemporaryFile(const std::filesystem::path& path);

}  // namespace tokeiro
