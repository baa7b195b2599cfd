// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The system's own profile functions, key by key in place: what a user or
// another program changed in the file between two calls stays.
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/code_page.h"
#include "platform/profile_file.h"
#include "platform/regular_file.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kBufferSize = 1024;  // GetPrivateProfileStringA copies at most 1023 bytes and a NUL

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

// The profile functions read a value without the blanks around it and
// without matching quotes; quoting such a value makes it read back unchanged.
std::string QuotedIfNeeded(std::string_view value) {
  if (!value.empty() &&
      (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front()) || IsQuote(value.back()))) {
    return "\"" + std::string(value) + "\"";
  }
  return std::string(value);
}

// The path in the ANSI code page, or nothing when the code page cannot spell it.
std::optional<std::string> AnsiSpelling(const std::wstring& wide) {
  if (wide.empty()) return std::nullopt;
  BOOL usedDefault = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr,
                                         &usedDefault);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.resize(static_cast<std::size_t>(size) - 1);
  return ansi;
}

std::optional<std::string> ShortAnsiSpelling(const fs::path& path) {
  const DWORD size = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring shortPath(size, L'\0');
  const DWORD length = ::GetShortPathNameW(path.c_str(), shortPath.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  shortPath.resize(length);
  return AnsiSpelling(shortPath);
}

bool Exists(const fs::path& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

struct ProfileFile::Impl {
  fs::path path;
  bool failed = false;  // a write since the last save did not reach the file

  // The ANSI functions take the path in the ANSI code page. A path it cannot
  // spell (a folder named in another script) is reached by its short name;
  // `create` makes the file first, since only an existing file has one.
  std::optional<std::string> AnsiPath(bool create) const {
    if (auto ansi = AnsiSpelling(path.wstring())) return ansi;
    if (!Exists(path) && create) {
      const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return std::nullopt;
      ::CloseHandle(file);
    }
    return ShortAnsiSpelling(path);
  }
};

ProfileFile::ProfileFile(fs::path path, FileCalls& /*calls*/) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
}

ProfileFile::~ProfileFile() = default;

std::string ProfileFile::Read(std::string_view section, std::string_view key) const {
  if (LookAtFile(impl_->path) == FileAtPath::kOther) return {};
  const std::optional<std::string> path = impl_->AnsiPath(false);
  if (!path) return {};
  char buffer[kBufferSize] = {};
  const DWORD n = ::GetPrivateProfileStringA(ToCodePage(section).c_str(), ToCodePage(key).c_str(), "", buffer,
                                             kBufferSize, path->c_str());
  return FromCodePage(std::string_view(buffer, n < kBufferSize ? n : kBufferSize - 1));
}

void ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  // A key that reads back as the value already is left as it stands. An empty
  // read may be a missing key, which is written.
  if (!value.empty() && ToCodePage(value).size() < kBufferSize - 1 && Read(section, key) == value) return;
  // Windows refuses a read-only file, but Wine run by root would write it.
  // Nothing is written through a device or a pipe, nor into a file too large
  // to be read back.
  const DWORD attributes = ::GetFileAttributesW(impl_->path.c_str());
  const std::optional<std::string> path =
      (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) ||
              LookAtFile(impl_->path) == FileAtPath::kOther
          ? std::nullopt
          : impl_->AnsiPath(true);
  if (!path || !::WritePrivateProfileStringA(ToCodePage(section).c_str(), ToCodePage(key).c_str(),
                                             ToCodePage(QuotedIfNeeded(value)).c_str(), path->c_str())) {
    impl_->failed = true;
  }
}

bool ProfileFile::Save() {
  // Writes reach the file at once; this only empties the system's cache.
  if (const std::optional<std::string> path = impl_->AnsiPath(false); path && Exists(impl_->path)) {
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path->c_str());
  }
  const bool ok = !impl_->failed;
  impl_->failed = false;
  return ok;
}

}  // namespace tokeiro
