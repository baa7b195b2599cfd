// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_on_fakes.h"
#include "fake_udp_transport.h"
#include "settings/client_settings.h"
#include "settings/settings_store.h"
#include "sync/ntp_packet.h"
#include "sync/ntp_timestamp.h"

namespace tokeiro::testing {

inline constexpr Ipv4Address kServerIp = 0xC0000201;  // 192.0.2.1
inline constexpr std::uint16_t kServerPort = 123;

// The defaults of a first run, without the public servers.
inline ClientSettings DefaultSettings() {
  ClientSettings s = DefaultClientSettings();
  s.serverList.clear();
  return s;
}

inline NtpTimestamp TimestampFromTicks24(Ticks24 count) {
  NtpTimestamp t{};
  for (int i = 6; i >= 0; --i) {
    t[i] = static_cast<std::uint8_t>(count & 0xFF);
    count >>= 8;
  }
  return t;
}

inline SYSTEMTIME PlusMs(const SYSTEMTIME& t, std::int64_t ms) {
  return ToSystemTime(FileTimeFromTicks(FileTimeTicks(ToFileTime(t)) + ms * 10000));
}

inline bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return FileTimeTicks(ToFileTime(a)) == FileTimeTicks(ToFileTime(b));
}

// What the fake server answers, relative to the request it received.
struct ServerAnswer {
  double offsetSec = 1.25;  // positive: the local clock is behind
  std::int64_t roundTripMs = 500;
  std::uint8_t flags = 0x24;  // leap 0, version 4, mode 4
  std::uint8_t stratum = 1;
  std::uint8_t poll = 0;
  std::uint8_t precision = 0xEC;
  std::size_t size = 48;
};

// What the log and the fakes had recorded when a case of a table began.
struct CaseStart {
  std::size_t lines;      // WriteLog calls
  std::size_t textLines;  // lines of the log's text
  std::size_t pieces;     // runs of the entries written
  std::size_t sets;       // clock set requests
  int ends;               // exchange ends (ScheduleNext)
};

// A SyncEngine on fakes of everything it uses.
class EngineTest : public ::testing::Test, public EngineOnFakes {
 public:
  EngineTest() {
    settings = DefaultSettings();
    resolver.Add("ntp.example", kServerIp);
    engine = MakeEngine(setter);
  }

  void Connect(const std::string& entry) {
    view.SetServerEditText(entry);
    engine->ConnectAction();
  }

  // One case of a table on the same engine: the labels as an ended exchange
  // leaves them, then 接続 with `entry`. What the case checks it counts from
  // the start returned, so that no case sees what an earlier one left.
  CaseStart StartCase(const std::string& entry = "ntp.example") {
    status.ShowStopped();
    const CaseStart start{log.lines().size(), log.TextLines().size(), log.pieces().size(),
                          setter.calls().size(), end.count()};
    Connect(entry);
    return start;
  }
  // The WriteLog lines since `start`.
  std::vector<RecordingActivityLog::Line> LinesSince(const CaseStart& start) const {
    const auto& lines = log.lines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(start.lines, lines.size())), lines.end()};
  }
  // The lines of the log's text since `start`, without the first `skip` of them.
  std::vector<std::string> TextLinesSince(const CaseStart& start, std::size_t skip = 0) const {
    const std::vector<std::string> lines = log.TextLines();
    const std::size_t first = std::min(start.textLines + skip, lines.size());
    return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
  }

  NtpTimestamp SentTransmit() const {
    return TimestampAt(socket.sent().back().data(), NtpField::kTransmitTimestamp);
  }

  // The reply bytes: T1 echoes the request, T2 = T3 = T1 + half the round trip + offset.
  std::vector<std::uint8_t> ReplyBytes(const ServerAnswer& a) const {
    // Laid out whole, then cut to the size the server sends.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(a.size, kNtpPacketSize), 0);
    const NtpTimestamp t1 = SentTransmit();
    const Ticks24 serverTicks =
        NtpToTicks24(t1) +
        static_cast<Ticks24>(std::llround((a.roundTripMs / 2000.0 + a.offsetSec) * 16777216.0));
    const NtpTimestamp t23 = TimestampFromTicks24(serverTicks);
    bytes[0] = a.flags;
    bytes[1] = a.stratum;
    bytes[2] = a.poll;
    bytes[3] = a.precision;
    std::copy(t1.begin(), t1.end(), bytes.begin() + NtpField::kOriginateTimestamp);
    std::copy(t23.begin(), t23.end(), bytes.begin() + NtpField::kReceiveTimestamp);
    std::copy(t23.begin(), t23.end(), bytes.begin() + NtpField::kTransmitTimestamp);
    bytes.resize(a.size);
    return bytes;
  }

  // The reply arrives roundTripMs after the request; returns the arrival time.
  SYSTEMTIME DeliverReply(const ServerAnswer& a = {}) { return DeliverBytes(ReplyBytes(a), a.roundTripMs); }
  SYSTEMTIME DeliverBytes(std::vector<std::uint8_t> bytes, std::int64_t afterMs = 500) {
    clock.AdvanceMs(afterMs);
    const SYSTEMTIME arrival = clock.Now();  // one read more on the fake; it does not advance
    socket.Deliver(FakeUdpTransport::Datagram(std::move(bytes), kServerIp, kServerPort));
    return arrival;
  }

  std::vector<std::string> LineTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) texts.push_back(line.text);
    return texts;
  }
};

}  // namespace tokeiro::testing
