// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_replace.h"

namespace tokeiro {

// One INI file as the system's profile functions read and write it: Read is
// GetPrivateProfileStringA(section, key, "", buffer, 1024, path), Write is
// WritePrivateProfileStringA(section, key, value, path). Texts are UTF-8;
// the file is in the settings files' code page. Where the system has those
// functions, they do the work key by key in place. Elsewhere the file is read
// once when the object is made, the writes change that copy, and Save stores
// it in one crash-safe replacement, giving the bytes that the same writes made
// key by key would give. Anything at the path but a regular file of at most
// kSettingsFileSizeLimit bytes (a directory, a FIFO, a device) reads as an
// empty file and is never written.
class ProfileFile {
 public:
  explicit ProfileFile(std::filesystem::path path, FileCalls& calls = SystemFileCalls());
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // The value, at most 1023 bytes of the code page; empty when the file, the
  // section or the key is missing, and when the value is empty. Sees earlier writes.
  std::string Read(std::string_view section, std::string_view key) const;
  // Creates the file and the section as needed; replaces or adds the key.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  // Stores the writes. False when the file was left as it was (it could not be
  // read or written, it is read-only, or it is no regular file).
  bool Save();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tokeiro
