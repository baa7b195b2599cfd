// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/tray_host_detection.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <sstream>
#include <string>

#include "run_script.h"
#include "scratch_directory.h"

namespace tokeiro {
namespace {

// A private session bus from start_tray_watcher.sh, with or without a
// StatusNotifierWatcher on it.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(const std::string& mode) {
    if (dir_.empty()) return;
    const std::string output = dir_ + "/start.out";
    if (testing::RunScript(
            {"/bin/bash", std::string(TOKEIRO_UI_TEST_SCRIPTS) + "/start_tray_watcher.sh", dir_, mode},
            output) != 0) {
      error_ = testing::ReadFile(output);
      return;
    }
    std::istringstream lines(testing::ReadFile(output));
    std::string address;
    std::getline(lines, address);
    connection_ = QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("tray-test"));
  }
  ~PrivateSessionBus() {
    if (connection_.isConnected()) QDBusConnection::disconnectFromBus(connection_.name());
    if (dir_.empty()) return;
    testing::RunScript({"/bin/bash", std::string(TOKEIRO_DESKTOP_SCRIPTS) + "/stop_mock_timedated.sh", dir_},
                       "/dev/null");
  }
  const QDBusConnection& connection() const { return connection_; }
  const std::string& error() const { return error_; }

 private:
  testing::ScratchDirectory scratch_{"/tmp"};  // the bus socket's path must stay short
  std::string dir_ = scratch_.path().string();
  std::string error_;
  QDBusConnection connection_{QString()};
};

// Qt's icon talks StatusNotifierItem only when the watcher says a host has
// registered; the detection must say the same in every case.
TEST(TrayHostDetection, AsksTheStatusNotifierWatcherAsQtDoes) {
  struct Case {
    const char* mode;
    TrayHostKind expected;
  };
  for (const Case& c : {Case{"host", TrayHostKind::kActivationOnly}, Case{"no-host", TrayHostKind::kClicks},
                        Case{"none", TrayHostKind::kClicks}}) {
    SCOPED_TRACE(c.mode);
    const PrivateSessionBus bus(c.mode);
    ASSERT_TRUE(bus.connection().isConnected()) << bus.error();
    EXPECT_EQ(TrayHostKindOn(bus.connection()), c.expected);
  }
  EXPECT_EQ(TrayHostKindOn(QDBusConnection(QString())), TrayHostKind::kClicks) << "no session bus";
}

}  // namespace
}  // namespace tokeiro
