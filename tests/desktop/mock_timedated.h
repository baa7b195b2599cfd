// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <memory>
#include <string>
#include <vector>

#include "scratch_directory.h"

namespace tokeiro::testing {

// A private D-Bus daemon with python3-dbusmock's systemd-timedated template on
// it, from start_mock_timedated.sh. Every connection a test makes goes to this
// private bus; the process's DBUS_SYSTEM_BUS_ADDRESS points there too, so
// that not even a stray systemBus() can reach the machine's timedated.
class MockTimedated {
 public:
  enum class Service { kTimedated, kNone };

  MockTimedated() = default;
  ~MockTimedated();
  MockTimedated(const MockTimedated&) = delete;
  MockTimedated& operator=(const MockTimedated&) = delete;

  // parametersJson: the template's parameters, e.g. R"({"NTP": false})".
  bool Start(Service service = Service::kTimedated, const std::string& parametersJson = "");
  void Stop();

  // A new connection to the private bus, under a name of its own.
  QDBusConnection Connect();
  // Replaces SetTime with Python code run for each call (dbusmock's AddMethod).
  bool ReplaceSetTime(const std::string& pythonCode);
  // Makes SetTime answer with the D-Bus error `name` and `message`.
  bool FailSetTime(const std::string& name, const std::string& message);
  // The calls of SetTime received so far, as the mock logs them: "SetTime -1500000 True False".
  std::vector<std::string> SetTimeCalls() const;
  // Started with {"HoldSetTime": true}: the SetTime calls still waiting for
  // their answer (-1 when the mock cannot tell), and the answer to the oldest:
  // success with an empty errorName, else that D-Bus error.
  int HeldSetTimeCalls();
  bool ReleaseSetTime(const std::string& errorName = "", const std::string& errorMessage = "");

  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }

 private:
  // Under /tmp: the bus socket's path must stay short.
  std::unique_ptr<ScratchDirectory> scratch_;
  std::string dir_;
  std::string address_;
  std::string error_;
  QDBusConnection control_{QString()};
  int connections_ = 0;
};

}  // namespace tokeiro::testing
