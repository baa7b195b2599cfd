// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <utility>

#include "platform/profile_file.h"
#include "platform/profile_text.h"
#include "platform/regular_file.h"

namespace tokeiro {

struct ProfileFile::Impl {
  std::filesystem::path path;
  FileCalls* calls = nullptr;
  std::string loaded;  // the bytes as read
  ProfileText text;
  // False when something stands at the path that could not be read as a
  // regular file: saving a copy made without its lines would lose them, and
  // writing through a FIFO or a device is no save.
  bool readable = true;
};

ProfileFile::ProfileFile(std::filesystem::path path, FileCalls& calls) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->calls = &calls;
  RegularFileRead read = ReadRegularFile(impl_->path);
  impl_->readable = read.found != FileAtPath::kOther;
  impl_->loaded = std::move(read.bytes);
  if (impl_->readable) impl_->text = ProfileText(impl_->loaded);
}

ProfileFile::~ProfileFile() = default;

std::string ProfileFile::Read(std::string_view section, std::string_view key) const {
  return impl_->text.Read(section, key);
}

void ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  impl_->text.Write(section, key, value);
}

bool ProfileFile::Save() {
  if (!impl_->readable) return false;
  std::string bytes = impl_->text.Bytes();
  if (bytes == impl_->loaded) return true;  // nothing changed, nothing to store
  if (!ReplaceFileContent(impl_->path, bytes, *impl_->calls)) return false;
  impl_->loaded = std::move(bytes);
  return true;
}

}  // namespace tokeiro
