// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/file_replace_steps.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

namespace tokeiro {
namespace {

namespace fs = std::filesystem;

// "<name>.tokeiro-<digits>.tmp": a user's own "<name>.tmp" never matches.
constexpr std::string_view kTemporaryMark = ".tokeiro-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kNameDigits = 16;
constexpr std::string_view kDigits = "0123456789abcdef";
constexpr int kNameAttempts = 16;

std::uint64_t RandomBits() {
  try {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  } catch (...) {
    // The exclusive create keeps two saves apart whatever the name; this only
    // makes a clash unlikely.
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (now ^ (counter.fetch_add(1) << 48)) * 0x9E3779B97F4A7C15u;
  }
}

fs::path NewTemporaryPath(const fs::path& target) {
  std::uint64_t bits = RandomBits();
  std::string digits(kNameDigits, '0');
  for (char& digit : digits) {
    digit = kDigits[bits & 0xF];
    bits >>= 4;
  }
  fs::path name = target.filename();
  name += std::string(kTemporaryMark) + digits + std::string(kTemporaryEnd);
  return target.parent_path() / name;
}

bool IsTemporaryName(const fs::path& name, const fs::path& candidate) {
  using Char = fs::path::value_type;
  const fs::path::string_type& base = name.native();
  const fs::path::string_type& text = candidate.native();
  if (base.empty() ||
      text.size() != base.size() + kTemporaryMark.size() + kNameDigits + kTemporaryEnd.size() ||
      text.compare(0, base.size(), base) != 0) {
    return false;
  }
  std::size_t at = base.size();
  for (const char c : kTemporaryMark) {
    if (text[at++] != static_cast<Char>(c)) return false;
  }
  for (std::size_t i = 0; i < kNameDigits; ++i, ++at) {
    const Char c = text[at];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  for (const char c : kTemporaryEnd) {
    if (text[at++] != static_cast<Char>(c)) return false;
  }
  return true;
}

}  // namespace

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

int OpenNewTemporaryFile(FileCalls& calls, const fs::path& target, unsigned mode, fs::path& temporary) {
  int handle = -1;
  for (int attempt = 0; attempt < kNameAttempts && handle < 0; ++attempt) {
    temporary = NewTemporaryPath(target);
    handle = calls.Open(temporary, mode);
    if (handle < 0 && errno != EEXIST) break;
  }
  return handle;
}

bool WriteAll(FileCalls& calls, int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = calls.Write(handle, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool IsTemporaryPathFor(const fs::path& path, const fs::path& candidate) {
  const fs::path target = FollowLinks(path);
  return candidate.parent_path() == target.parent_path() &&
         IsTemporaryName(target.filename(), candidate.filename());
}

std::vector<fs::path> TemporaryFilesFor(const fs::path& path) {
  const fs::path target = FollowLinks(path);
  const fs::path directory = target.parent_path();
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator entry(directory.empty() ? fs::path(".") : directory, error), end;
       !error && entry != end; entry.increment(error)) {
    const fs::path name = entry->path().filename();
    if (IsTemporaryName(target.filename(), name)) found.push_back(directory / name);
  }
  return found;
}

void RemoveStaleTemporaryFiles(const fs::path& path) {
  for (const fs::path& file : TemporaryFilesFor(path)) RemoveUnusedTemporaryFile(file);
}

}  // namespace tokeiro
