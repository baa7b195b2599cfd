// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The settings directory goes away or cannot be written while the program
// runs: exchanges go on, and the saves fail without a word and without
// touching what is there. A FIFO in place of the settings file does not hold
// up the start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/fixed_addresses.h"
#include "settings/qt/frm_set.h"
#include "sync/ntp_packet.h"
#include "ui/window_rig.h"
#include "watchdog.h"
#include "widgets/label_button.h"

namespace tokeiro::window_test {
namespace {

namespace fs = std::filesystem;

constexpr Ipv4Address kServer = 0x7F000001;  // 127.0.0.1
constexpr std::uint16_t kServerPort = 12345;

// A directory this process may not write: every file it would create there is refused.
class RefusingFileCalls : public FileCalls {
 public:
  int Open(const fs::path& path, unsigned /*mode*/) override {
    opened.push_back(path);
    errno = EACCES;
    return -1;
  }
  long Write(int, const char*, std::size_t) override { return -1; }
  bool Sync(int) override { return false; }
  bool Close(int) override { return false; }
  bool Rename(const fs::path&, const fs::path&) override { return false; }

  std::vector<fs::path> opened;
};

// Every file of `dir` with its bytes.
std::vector<std::pair<std::string, std::string>> Contents(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SettingsDirectoryFaultTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Seed("常駐", "する");  // resident: no exit after an exchange, and no first-run dialog
  }

  // One exchange with the server in the box, answered with offsetSec (s)
  // from the server's address; true when the log shows it evaluated.
  bool Exchange(double offsetSec) {
    const std::size_t sends = socket_.sent().size();
    Child<LabelButton>("lblStop")->Clicked();
    if (socket_.sent().size() != sends + 1) return false;
    const std::vector<std::uint8_t>& request = socket_.sent().back();
    std::vector<std::uint8_t> reply(kNtpPacketSize, 0);
    reply[NtpField::kFlags] = 0x24;
    reply[NtpField::kStratum] = 2;
    std::copy_n(request.begin() + NtpField::kTransmitTimestamp, 8,
                reply.begin() + NtpField::kOriginateTimestamp);
    const NtpTimestamp t1 = TimestampAt(request.data(), NtpField::kTransmitTimestamp);
    std::uint64_t serverTime = 0;
    for (const std::uint8_t byte : t1) serverTime = (serverTime << 8) | byte;
    serverTime += static_cast<std::uint64_t>(offsetSec * 4294967296.0);  // 2^-32 s
    for (int i = 7; i >= 0; --i) {
      reply[NtpField::kReceiveTimestamp + i] = reply[NtpField::kTransmitTimestamp + i] =
          static_cast<std::uint8_t>(serverTime >> (8 * (7 - i)));
    }
    const std::size_t before = LogText().size();
    socket_.Deliver(FakeUdpTransport::Datagram(std::move(reply), kServer, kServerPort));
    return LogText().find("遅れています (OK)", before) != std::string::npos;
  }
};

TEST_F(SettingsDirectoryFaultTest, RemovedWhileRunningExchangesGoOnAndClosingSavesNothing) {
  SeedServers("127.0.0.1:12345");
  Start();
  fs::remove_all(dir_);
  ASSERT_FALSE(fs::exists(dir_));

  EXPECT_TRUE(Exchange(2));
  // The dialog works from memory alone.
  window_->SettingsCommand();
  frmSet* dialog = window_->findChild<frmSet*>();
  ASSERT_NE(dialog, nullptr);
  dialog->txtGosa->setText(QStringLiteral("150"));
  dialog->Apply();
  EXPECT_EQ(settings_.toleranceMs, "150");
  dialog->close();
  clock_.AdvanceMs(600000);
  EXPECT_TRUE(Exchange(3));
  EXPECT_EQ(setter_.calls().size(), 2u);
  EXPECT_EQ(Child<QLabel>("lblState")->text(), QStringLiteral("待機中"));

  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(fs::exists(dir_));  // not made again, nothing half-written left
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(SettingsDirectoryFaultTest, AnUnwritableDirectoryLeavesEveryFileByteIdentical) {
  // A list with an empty line: the start-up save would rewrite it.
  SeedServers("192.0.2.9\r\n\r\n127.0.0.1:12345");
  {
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::app);
    out << "; a comment\r\n[Other]\r\nkey=value\r\n";
  }
  const auto before = Contents(dir_);
  RefusingFileCalls refusing;
  settingsFileCalls_ = &refusing;
  Start();
  EXPECT_EQ(Contents(dir_), before);

  // Moves the second server to the head of the list, and the window elsewhere.
  Child<QComboBox>("cboServer")->setCurrentIndex(1);
  EXPECT_TRUE(Exchange(2));
  window_->move(150, 75);
  window_->close();
  EXPECT_FALSE(window_->isVisible());

  EXPECT_EQ(Contents(dir_), before);
  // Both files were tried, and refused; nothing else was.
  int settingsTried = 0;
  int listTried = 0;
  for (const fs::path& path : refusing.opened) {
    if (IsTemporaryPathFor(SettingsFile(), path)) {
      ++settingsTried;
    } else if (IsTemporaryPathFor(dir_ / kServerListFileName, path)) {
      ++listTried;
    } else {
      ADD_FAILURE() << path;
    }
  }
  EXPECT_GT(settingsTried, 0);
  EXPECT_GT(listTried, 0);
  EXPECT_TRUE(boxes_.shown.empty());
}

// A FIFO would block an open for reading until a writer comes; the program
// reads it as no settings file: a first run with the defaults, whose saves
// write nothing through it.
TEST_F(SettingsDirectoryFaultTest, AFifoAsTheSettingsFileHoldsUpNeitherTheStartNorTheClose) {
  fs::remove(SettingsFile());
  ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
  {
    const testing::Watchdog watchdog(
        "the start or the close of the main window with a FIFO as the settings file");
    Start();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_NE(window_->findChild<frmSet*>(), nullptr);  // opened as on a first run
    window_->close();
  }
  EXPECT_FALSE(window_->isVisible());
  const ClientSettings defaults = DefaultClientSettings();
  EXPECT_EQ(settings_.resident, defaults.resident);  // what SetUp seeded went with the file
  EXPECT_EQ(settings_.serverPort, defaults.serverPort);
  EXPECT_EQ(settings_.toleranceMs, defaults.toleranceMs);
  EXPECT_TRUE(settings_.firstRun);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(SettingsFile())));
  EXPECT_TRUE(TemporaryFilesFor(SettingsFile()).empty());
  EXPECT_EQ(ReadBytes(dir_ / kServerListFileName),
            std::string(kDefaultServers[0]) + "\r\n" + kDefaultServers[1] + "\r\n" + kDefaultServers[2]);
  EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
}  // namespace tokeiro::window_test
