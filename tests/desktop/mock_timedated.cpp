// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "mock_timedated.h"
#include "run_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tokeiro::testing {
namespace {

const std::string kScripts = TOKEIRO_DESKTOP_SCRIPTS;

// Python string literal for text without newlines.
std::string PythonString(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// A method of the mock's own control interface, on timedated's object.
QDBusMessage MockControlCall(const char* method) {
  return QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
      QStringLiteral("org.freedesktop.DBus.Mock"), QString::fromLatin1(method));
}

}  // namespace

MockTimedated::~MockTimedated() { Stop(); }

bool MockTimedated::Start(Service service, const std::string& parametersJson) {
  Stop();
  scratch_ = std::make_unique<ScratchDirectory>("/tmp");
  if (scratch_->path().empty()) {
    scratch_.reset();
    error_ = "cannot make a directory for the bus";
    return false;
  }
  dir_ = scratch_->path().string();
  std::vector<std::string> args = {"/bin/bash", kScripts + "/start_mock_timedated.sh", dir_};
  if (service == Service::kNone) {
    args.push_back("--no-timedated");
  } else if (!parametersJson.empty()) {
    args.push_back(parametersJson);
  }
  const std::string output = dir_ + "/start.out";
  if (RunScript(args, output) != 0) {
    error_ = ReadFile(output);
    return false;
  }
  std::istringstream lines(ReadFile(output));
  std::getline(lines, address_);
  if (address_.rfind("unix:path=" + dir_, 0) != 0) {
    error_ = "unexpected bus address: " + address_;
    return false;
  }
  // Never the machine's system bus, even for code that asks Qt for it.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
  control_ = Connect();
  if (!control_.isConnected()) {
    error_ = "cannot connect to " + address_;
    return false;
  }
  return true;
}

void MockTimedated::Stop() {
  if (dir_.empty()) return;
  if (control_.isConnected()) QDBusConnection::disconnectFromBus(control_.name());
  control_ = QDBusConnection(QString());
  RunScript({"/bin/bash", kScripts + "/stop_mock_timedated.sh", dir_}, "/dev/null");
  scratch_.reset();
  dir_.clear();
  address_.clear();
}

QDBusConnection MockTimedated::Connect() {
  const QString name = QStringLiteral("tokeiro-mock-%1").arg(++connections_);
  return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
}

bool MockTimedated::ReplaceSetTime(const std::string& pythonCode) {
  QDBusMessage add = MockControlCall("AddMethod");
  add << QStringLiteral("org.freedesktop.timedate1") << QStringLiteral("SetTime") << QStringLiteral("xbb")
      << QString() << QString::fromStdString(pythonCode);
  const QDBusMessage reply = control_.call(add);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    error_ = reply.errorMessage().toStdString();
    return false;
  }
  return true;
}

bool MockTimedated::FailSetTime(const std::string& name, const std::string& message) {
  return ReplaceSetTime("raise dbus.exceptions.DBusException(" + PythonString(message) +
                        ", name=" + PythonString(name) + ")");
}

int MockTimedated::HeldSetTimeCalls() {
  const QDBusMessage reply = control_.call(MockControlCall("HeldSetTimeCalls"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    error_ = reply.errorMessage().toStdString();
    return -1;
  }
  return static_cast<int>(reply.arguments().first().toUInt());
}

bool MockTimedated::ReleaseSetTime(const std::string& errorName, const std::string& errorMessage) {
  QDBusMessage release = MockControlCall("ReleaseSetTime");
  release << QString::fromStdString(errorName) << QString::fromStdString(errorMessage);
  const QDBusMessage reply = control_.call(release);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    error_ = reply.errorMessage().toStdString();
    return false;
  }
  return true;
}

std::vector<std::string> MockTimedated::SetTimeCalls() const {
  std::vector<std::string> calls;
  std::istringstream log(ReadFile(dir_ + "/mock.log"));
  std::string line;
  while (std::getline(log, line)) {
    // "<seconds since 1970> SetTime <usec> <relative> <interactive>"; raised errors are logged as "SetTime
    // raised: ...".
    const std::size_t at = line.find(" SetTime ");
    if (at == std::string::npos || line.find(" SetTime raised:") != std::string::npos) continue;
    calls.push_back(line.substr(at + 1));
  }
  return calls;
}

}  // namespace tokeiro::testing
