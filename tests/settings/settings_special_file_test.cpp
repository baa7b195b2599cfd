// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Something other than a regular file at "基本設定.ini" or "ServerAddr.ini":
// a FIFO, a device, a directory, a socket, a file far too large. The store
// reads it as unreadable, takes the defaults, writes nothing through it and
// never blocks. Each load and save runs in a child under a watchdog, so that
// a call that blocks fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bound_socket.h"
#include "platform/regular_file.h"
#include "scratch_directory.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "watchdog.h"

namespace tokeiro {
namespace {

namespace fs = std::filesystem;
using testing::ExitCodeWithWatchdog;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// What a save writes, unlike the defaults in every stored field.
ClientSettings Changed() {
  ClientSettings s = DefaultClientSettings();
  s.serverPort = "4123";
  s.toleranceMs = "50";
  s.windowTop = 1125;
  s.serverList = {"192.0.2.7:5123", "192.0.2.1"};
  return s;
}

// What the settings file stores of `s`, key by key.
std::vector<std::string> ClientFields(const ClientSettings& s) {
  std::vector<std::string> fields;
  for (const ClientKey& key : kClientKeys) fields.push_back(StoredText(s, key));
  return fields;
}

// The entry in place of one of the files, and what is kept open beside it.
class SpecialEntry {
 public:
  virtual ~SpecialEntry() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Nothing about it changed: the same kind, and nothing written through it.
  virtual bool Unchanged() const = 0;

 protected:
  int fd_ = -1;
};

class Fifo : public SpecialEntry {
 public:
  // With a reader that this process holds, a writer would not block: what
  // it wrote would wait in the pipe.
  Fifo(const fs::path& path, bool withReader) : path_(path) {
    ::mkfifo(path.c_str(), 0600);
    if (withReader) fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  bool Unchanged() const override {
    char byte = 0;
    return fs::is_fifo(fs::symlink_status(path_)) && (fd_ < 0 || ::read(fd_, &byte, 1) <= 0);
  }

 private:
  fs::path path_;
};

class LinkToDevice : public SpecialEntry {
 public:
  LinkToDevice(const fs::path& path, const char* device) : path_(path), device_(device) {
    fs::create_symlink(device, path);
  }
  bool Unchanged() const override {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path_)) && fs::read_symlink(path_, error) == device_ &&
           fs::is_character_file(path_);
  }

 private:
  fs::path path_;
  fs::path device_;
};

class Directory : public SpecialEntry {
 public:
  explicit Directory(const fs::path& path) : path_(path) { fs::create_directory(path); }
  bool Unchanged() const override { return fs::is_directory(path_) && fs::is_empty(path_); }

 private:
  fs::path path_;
};

class Socket : public SpecialEntry {
 public:
  explicit Socket(const fs::path& path) : path_(path), socket_(path) {}
  bool Unchanged() const override { return socket_.bound() && fs::is_socket(fs::symlink_status(path_)); }

 private:
  fs::path path_;
  testing::BoundSocket socket_;
};

// A regular file one byte over the limit; its first line would read as a setting.
class TooLarge : public SpecialEntry {
 public:
  explicit TooLarge(const fs::path& path) : path_(path) {
    std::string bytes =
        "[Client]\r\n\x83\x54\x81\x5B\x83\x6F\x83\x7C\x81\x5B\x83\x67=9\r\n";  // サーバポート=9
    bytes.resize(kSettingsFileSizeLimit + 1, ';');
    WriteBytes(path, bytes);
    bytes_ = bytes;
  }
  bool Unchanged() const override { return fs::is_regular_file(path_) && ReadBytes(path_) == bytes_; }

 private:
  fs::path path_;
  std::string bytes_;
};

struct Kind {
  const char* name;
  std::function<std::unique_ptr<SpecialEntry>(const fs::path&)> make;
  bool ordinaryFile = false;  // a file exists: no first run
};

const Kind kKinds[] = {
    {"a FIFO", [](const fs::path& p) { return std::make_unique<Fifo>(p, false); }},
    {"a FIFO with a reader", [](const fs::path& p) { return std::make_unique<Fifo>(p, true); }},
    {"a link to /dev/zero", [](const fs::path& p) { return std::make_unique<LinkToDevice>(p, "/dev/zero"); }},
    {"a link to /dev/null", [](const fs::path& p) { return std::make_unique<LinkToDevice>(p, "/dev/null"); }},
    {"a directory", [](const fs::path& p) { return std::make_unique<Directory>(p); }},
    {"a socket", [](const fs::path& p) { return std::make_unique<Socket>(p); }},
    {"a file over the size limit", [](const fs::path& p) { return std::make_unique<TooLarge>(p); }, true},
};

class SettingsSpecialFileTest : public ::testing::Test {
 protected:
  // The start-up pair, then the shutdown save with changed settings, in a
  // child: 0 when the load gave `expected` for both files, 1 when not;
  // nothing when it did not end.
  std::optional<int> StartAndClose(const ClientSettings& expectedClient, bool expectedFirstRun,
                                   const std::vector<std::string>& expectedList) {
    return ExitCodeWithWatchdog([&] {
      ClientSettings settings;
      LoadSettings(settings, dir_.path());
      SaveSettings(settings, dir_.path());
      SaveSettings(Changed(), dir_.path());
      const bool right = ClientFields(settings) == ClientFields(expectedClient) &&
                         settings.firstRun == expectedFirstRun && settings.serverList == expectedList;
      return right ? 0 : 1;
    });
  }

  // Every entry in the directory: the special one and the other file, and no
  // temporary file left.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDirectory dir_;
};

TEST_F(SettingsSpecialFileTest, AtTheSettingsFileTheDefaultsApplyAndNothingIsWrittenThroughIt) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    WriteBytes(dir_ / kServerListFileName, "192.0.2.3");
    const std::unique_ptr<SpecialEntry> special = kind.make(dir_ / kSettingsFileName);

    const std::optional<int> result =
        StartAndClose(DefaultClientSettings(), !kind.ordinaryFile, {"192.0.2.3"});
    ASSERT_TRUE(result.has_value()) << "the load or a save blocked";
    EXPECT_EQ(*result, 0) << "the load did not give the defaults and the list";
    EXPECT_TRUE(special->Unchanged());
    EXPECT_EQ(ReadBytes(dir_ / kServerListFileName), "192.0.2.7:5123\r\n192.0.2.1");  // still saved
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ServerAddr.ini", kSettingsFileName}));
  }
}

TEST_F(SettingsSpecialFileTest, AtTheServerListTheDefaultsApplyAndNothingIsWrittenThroughIt) {
  ClientSettings seeded = DefaultClientSettings();
  seeded.serverPort = "1123";
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    WriteIniValue("Client", "サーバポート", "1123", dir_ / kSettingsFileName);
    const std::unique_ptr<SpecialEntry> special = kind.make(dir_ / kServerListFileName);

    const std::optional<int> result = StartAndClose(seeded, false, DefaultClientSettings().serverList);
    ASSERT_TRUE(result.has_value()) << "the load or a save blocked";
    EXPECT_EQ(*result, 0) << "the load did not give the settings and the default list";
    EXPECT_TRUE(special->Unchanged());
    ClientSettings saved;
    LoadSettings(saved, dir_.path());
    EXPECT_EQ(saved.serverPort, "4123");  // still saved
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ServerAddr.ini", kSettingsFileName}));
  }
}

}  // namespace
}  // namespace tokeiro
