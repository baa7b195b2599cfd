// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/file_replace.h"

namespace tokeiro::testing {

// The system's file calls, counting the saves that reached their place (the
// renames over each file, by its name). `beforeOpen`, when set, runs as a save
// starts, before its temporary file is opened.
class CountingFileCalls : public FileCalls {
 public:
  int Open(const std::filesystem::path& path, unsigned mode) override {
    if (beforeOpen) beforeOpen();
    return SystemFileCalls().Open(path, mode);
  }
  long Write(int handle, const char* data, std::size_t size) override {
    return SystemFileCalls().Write(handle, data, size);
  }
  bool Sync(int handle) override { return SystemFileCalls().Sync(handle); }
  bool Close(int handle) override { return SystemFileCalls().Close(handle); }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const bool renamed = SystemFileCalls().Rename(from, to);
    if (renamed) ++saves_[to.filename().string()];
    return renamed;
  }

  int Saves(const std::string& fileName) const {
    const auto found = saves_.find(fileName);
    return found == saves_.end() ? 0 : found->second;
  }

  std::function<void()> beforeOpen;

 private:
  std::map<std::string, int> saves_;
};

}  // namespace tokeiro::testing
