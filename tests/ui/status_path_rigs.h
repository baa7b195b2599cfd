// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_due_time.h"
#include "fake_host_resolver.h"
#include "fake_sync_view.h"
#include "fake_timer.h"
#include "fake_udp_transport.h"
#include "fake_utc_clock.h"
#include "recording_clipboard.h"
#include "recording_clock_setter.h"
#include "recording_information_box.h"
#include "recording_url_opener.h"
#include "scratch_directory.h"
#include "settings/settings_store.h"
#include "sync/ntp_packet.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"
#include "ui/activity_log_model.h"
#include "ui/qt/main_window.h"
#include "ui/resident_mode.h"
#include "ui/resident_state.h"
#include "ui/schedule_step.h"
#include "widgets/label_button.h"

namespace tokeiro::status_test {

// The phase the engine stands in, and what lblState and lblStop show of it.
struct Labels {
  SyncPhase phase;
  std::string state;  // lblState's caption
  BgrColor color;     // lblState's text colour
  std::string stop;   // lblStop's caption
  bool operator==(const Labels&) const = default;
};

inline const char* PhaseName(SyncPhase phase) {
  switch (phase) {
    case SyncPhase::kStopped:
      return "stopped";
    case SyncPhase::kWorking:
      return "working";
    case SyncPhase::kWaiting:
      return "waiting";
  }
  return "?";
}

inline void PrintTo(const Labels& labels, std::ostream* out) {
  *out << "{" << PhaseName(labels.phase) << " " << labels.state << " 0x" << std::hex << labels.color
       << std::dec << " " << labels.stop << "}";
}

// A line of the log and the colour of its first character.
struct LogLine {
  std::string text;
  BgrColor color;
  bool operator==(const LogLine&) const = default;
};

inline void PrintTo(const LogLine& line, std::ostream* out) {
  *out << "{\"" << line.text << "\" 0x" << std::hex << line.color << std::dec << "}";
}

// cboServer: its edit text and its list.
struct Servers {
  std::string editText;
  std::vector<std::string> items;
  bool operator==(const Servers&) const = default;
};

inline void PrintTo(const Servers& servers, std::ostream* out) {
  *out << "{\"" << servers.editText << "\" [";
  for (const std::string& item : servers.items) *out << " \"" << item << "\"";
  *out << " ]}";
}

enum class Datagram {
  kReply,            // a server 1.25 s ahead, 40 ms round trip
  kUnsynchronised,   // the same with stratum 16
  kShort,            // 20 bytes
  kPortUnreachable,  // the refusal the kernel reports
};

inline constexpr Ipv4Address kServerAddress = 0x7F000001;  // 127.0.0.1
inline constexpr std::uint16_t kServerPort = 123;
inline constexpr const char* kStoredServer = "192.0.2.1";
inline constexpr const char* kStoredInterval = "2";  // minutes

// The engine, the schedule step and resident mode, with the fakes they run on
// and what the labels, the server box and the log show. Starts as the window
// does after loading settings without resident mode, interval 2 minutes and
// the one stored server 192.0.2.1.
class StatusPathRig {
 public:
  virtual ~StatusPathRig() = default;

  virtual void TypeServer(const std::string& entry) = 0;
  virtual void ClickStop() = 0;           // lblStop
  virtual void SetResident(bool on) = 0;  // chkAlways
  virtual Labels Shown() const = 0;
  virtual Servers ShownServers() const = 0;
  virtual std::vector<LogLine> Log() const = 0;

  void Deliver(Datagram kind) {
    if (kind == Datagram::kPortUnreachable) {
      socket.Deliver(testing::FakeUdpTransport::PortUnreachable());
      return;
    }
    constexpr std::int64_t kRoundTripMs = 40;
    const std::vector<std::uint8_t>& request = socket.sent().back();
    std::vector<std::uint8_t> reply(kNtpPacketSize, 0);
    reply[NtpField::kFlags] = 0x24;  // leap 0, version 4, server
    reply[NtpField::kStratum] = kind == Datagram::kUnsynchronised ? 16 : 2;
    reply[NtpField::kPrecision] = 0xEC;
    std::copy_n(request.begin() + NtpField::kTransmitTimestamp, 8,
                reply.begin() + NtpField::kOriginateTimestamp);
    std::uint64_t serverTime = 0;  // 2^-32 s
    for (int i = 0; i < 8; ++i) serverTime = (serverTime << 8) | request[NtpField::kTransmitTimestamp + i];
    serverTime += static_cast<std::uint64_t>((1.25 + kRoundTripMs / 2000.0) * 4294967296.0);
    for (int i = 7; i >= 0; --i) {
      reply[NtpField::kReceiveTimestamp + i] = reply[NtpField::kTransmitTimestamp + i] =
          static_cast<std::uint8_t>(serverTime >> (8 * (7 - i)));
    }
    if (kind == Datagram::kShort) reply.resize(20);
    clock.AdvanceMs(kRoundTripMs);
    socket.Deliver(testing::FakeUdpTransport::Datagram(std::move(reply), kServerAddress, kServerPort));
  }

  testing::FakeUtcClock clock;
  testing::RecordingClockSetter setter;
  testing::FakeHostResolver resolver;
  testing::FakeUdpTransport socket;
  testing::FakeTimer minuteTimer;   // tmrTimer
  testing::FakeTimer exitTimer;     // tmrEnd
  testing::FakeTimer replyTimeout;  // the wait for the reply
  testing::FakeDueTime dueTime;
};

// The log's lines, each with the colour of its first character.
inline std::vector<LogLine> LogLines(const ActivityLogModel& model) {
  std::vector<LogLine> lines;
  for (std::int64_t i = 0; i + 1 < model.LineCount(); ++i) {
    const std::int64_t start = model.LineStart(i);
    const std::int64_t end = model.LineStart(i + 1) - 2;  // before its CR LF
    lines.push_back({model.TextRange(start, end), end > start ? model.StyleAt(start).color : kBlack});
  }
  return lines;
}

// The engine, the schedule step and resident mode wired as the window wires
// them, on a view that only records and the window's log model.
class FakesRig : public StatusPathRig {
 public:
  FakesRig() {
    settings.resident = kNo;
    settings.adjustInterval = kStoredInterval;
    settings.serverList = {kStoredServer};
    view.ShowServers(settings.serverList, 0);
    state.formReady = true;
  }

  void TypeServer(const std::string& entry) override { view.SetServerEditText(entry); }
  void ClickStop() override { engine.ConnectAction(); }
  void SetResident(bool on) override { resident.SetResidentChecked(on); }
  Labels Shown() const override {
    return {status.phase(), view.stateCaption(), view.stateColor(), view.stopCaption()};
  }
  Servers ShownServers() const override { return {view.editText(), view.items()}; }
  std::vector<LogLine> Log() const override { return LogLines(log); }

  ClientSettings settings = DefaultClientSettings();
  testing::FakeSyncView view;
  SyncStatus status{view};
  testing::RecordingClipboard clipboard;
  ActivityLogModel log{clipboard};
  ResidentState state;
  ScheduleStep schedule{{settings, log, status, minuteTimer, exitTimer, state, dueTime}};
  SyncEngine engine{
      SyncDependencies{settings, view, status, log, schedule, replyTimeout, socket, resolver, clock, setter}};
  ResidentMode resident{{settings, log, status, minuteTimer, exitTimer, state, dueTime},
                        schedule,
                        {[this] { engine.ConnectAction(); }, [] {}, [] {}}};
};

// The real main window, offscreen, with its settings in a scratch directory.
class WindowRig : public StatusPathRig {
 public:
  WindowRig() {
    const std::filesystem::path settingsFile = directory / kSettingsFileName;
    WriteIniValue("Client", "常駐", kNo, settingsFile);
    WriteIniValue("Client", "定期調整間隔", kStoredInterval, settingsFile);
    std::ofstream(directory / kServerListFileName, std::ios::binary) << kStoredServer;
    window = std::make_unique<frmMain>(
        settings,
        MainWindowServices{directory.path(), clock, setter, resolver, socket, minuteTimer, exitTimer,
                           replyTimeout, dueTime, urls, &boxes, clipboard, nullptr, nullptr});
    window->Load();
    QCoreApplication::processEvents();
  }

  void TypeServer(const std::string& entry) override {
    Child<QComboBox>("cboServer")->setEditText(QString::fromStdString(entry));
  }
  void ClickStop() override { Child<LabelButton>("lblStop")->Clicked(); }
  void SetResident(bool on) override { Child<QPushButton>("chkAlways")->setChecked(on); }
  Labels Shown() const override {
    const QColor color = Child<QLabel>("lblState")->palette().color(QPalette::WindowText);
    const auto bgr = static_cast<BgrColor>((color.blue() << 16) | (color.green() << 8) | color.red());
    return {window->syncPhase(), Child<QLabel>("lblState")->text().toStdString(), bgr,
            Child<LabelButton>("lblStop")->text().toStdString()};
  }
  Servers ShownServers() const override {
    const QComboBox* combo = Child<QComboBox>("cboServer");
    Servers shown{combo->currentText().toStdString(), {}};
    for (int i = 0; i < combo->count(); ++i) shown.items.push_back(combo->itemText(i).toStdString());
    return shown;
  }
  std::vector<LogLine> Log() const override { return LogLines(window->logModel()); }

 private:
  template <typename T>
  T* Child(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }

  testing::ScratchDirectory directory;
  ClientSettings settings;
  testing::RecordingUrlOpener urls;
  testing::RecordingInformationBox boxes;
  testing::RecordingClipboard clipboard;
  std::unique_ptr<frmMain> window;
};

}  // namespace tokeiro::status_test
