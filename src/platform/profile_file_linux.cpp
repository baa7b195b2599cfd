#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/profile_file.h"
#include "platform/profile_text.h"

namespace tokeiro {

struct ProfileFile::Impl {
  std::filesystem::path path;
  FileCalls* calls = nullptr;
  std::string loaded;  // the bytes as read
  ProfileText text;
  // False when a file stands at the path that could not be read: saving a copy
  // made without its lines would lose them.
  bool readable = true;
};

ProfileFile::ProfileFile(std::filesystem::path path, FileCalls& calls) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->calls = &calls;
  std::ifstream in(impl_->path, std::ios::binary);
  if (in) {
    impl_->loaded.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    impl_->readable = !in.bad();
  } else {
    std::error_code error;
    impl_->readable = !std::filesystem::exists(impl_->path, error) && !error;
  }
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
