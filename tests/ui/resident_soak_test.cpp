// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "log_runs.h"
#include "platform/qt/due_time_qt.h"
#include "ui/soak_time_server.h"
#include "ui/window_rig.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOKEIRO_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TOKEIRO_SOAK_ASAN)
#define TOKEIRO_SOAK_ASAN 1
#endif
#ifdef TOKEIRO_SOAK_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the runtime without this header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif
#endif

namespace tokeiro::window_test {
namespace {

using soak_test::OutageResolver;
using soak_test::ReplyShape;
using soak_test::ScriptedServer;

constexpr int kExchanges = 20000;
constexpr int kEarlyMark = 5000;
constexpr int kIntervalMin = 10;
constexpr int kReplyWaitMs = 5000;           // the shortest wait; "600" in the settings is below it
constexpr std::int64_t kSetPromptMs = 1500;  // a setter answering later, as after a password prompt
constexpr Ipv4Address kLoopback = 0x7F000001;
constexpr std::uint16_t kServerPort = 12300;
constexpr const char* kServerName = "ntp.soak.example";
constexpr const char* kServerEntry = "ntp.soak.example:12300";
constexpr const char* kSetRefusal = "認証が拒否されました。";

#ifdef TOKEIRO_SOAK_ASAN
constexpr const char* kAllocator = "asan";
std::int64_t HeapInUse() { return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()); }
std::int64_t BlockBytes(const void* block) {
  return block == nullptr ? 0 : static_cast<std::int64_t>(__sanitizer_get_allocated_size(block));
}
#else
constexpr const char* kAllocator = "mallinfo2";
// Blocks above the mmap threshold bypass the arena, so they count apart (hblkhd).
std::int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}
std::int64_t BlockBytes(const void* block) {
  return block == nullptr ? 0 : static_cast<std::int64_t>(malloc_usable_size(const_cast<void*>(block)));
}
#endif

// One log line and the styles of its first and last characters.
struct Line {
  std::string text;
  LogStyle first;
  LogStyle last;
  Line(std::string t, LogStyle style) : text(std::move(t)), first(style), last(style) {}
  Line(std::string t, LogStyle f, LogStyle l) : text(std::move(t)), first(f), last(l) {}
};

constexpr LogStyle kPlain{kBlack, false, false};
constexpr LogStyle kHeader{kBlack, false, true};
constexpr LogStyle kError{kRed, false, false};
constexpr LogStyle kNotice{kOlive, false, false};
constexpr LogStyle kEntry{kCorrectionGreen, false, false};  // "[" after a plain line

const Line kStartLine{">>接続開始>>", kPlain};
const Line kPacketLine{"受信ﾊﾟｹｯﾄ数48byte 127.0.0.1:12300", kPlain};
const Line kHeaderLine{"LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=2 Poll=6 精度=-20", kHeader};

std::vector<Line> ErrorLines(const std::string& heading) {
  return {{heading, kError}, {" ┏ ntp.soak.example", kError}, {" ┗ 12300番ﾎﾟｰﾄ", kError}};
}

enum class Outcome { kSuccess, kTimeout, kRefusal, kPortError, kAddressError };
enum class Server { kReplies, kRepliesShort, kSilent, kPortClosed, kNameServerDown };
enum class Setter { kNotAsked, kAccepts, kRefuses };

struct ExchangeKind {
  const char* name;
  int weight;  // of 100
  Outcome outcome;
  Server server;
  ReplyShape reply;
  Setter setter;
  bool answersLater;        // after the lead lines, as a service that asks the user would
  std::vector<Line> lines;  // between the start line and the announcement
};

const std::vector<ExchangeKind>& Kinds() {
  static const std::vector<ExchangeKind> kinds = {
      {"behind, set",
       14,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = 1250, .roundTripMs = 40},
       Setter::kAccepts,
       false,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.04秒 (OK)", kPlain},
        {"[1.25秒]遅れています (OK)", kEntry, kPlain}}},
      {"ahead, set after the lines",
       10,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = -350, .roundTripMs = 12},
       Setter::kAccepts,
       true,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.012秒 (OK)", kPlain},
        {"[0.35秒]進んでいます (OK)", kEntry, kPlain}}},
      {"at the tolerance, set refused",
       8,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = 200, .roundTripMs = 8},
       Setter::kRefuses,
       false,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.008秒 (OK)", kPlain},
        {"[0.20秒]遅れています (時刻を設定できません)", kEntry, kError},
        {"理由: 認証が拒否されました。", kError}}},
      {"far ahead, refused after the lines",
       6,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = -73500, .roundTripMs = 100},
       Setter::kRefuses,
       true,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.1秒 (OK)", kPlain},
        {"[73.50秒]進んでいます (時刻を設定できません)", kEntry, kError},
        {"理由: 認証が拒否されました。", kError}}},
      {"just within the tolerance",
       12,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = -199, .roundTripMs = 20},
       Setter::kNotAsked,
       false,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.02秒 (OK)", kPlain},
        {"[0.199秒]進んでいます (無視します)", kEntry, kError}}},
      {"no error",
       5,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = 0, .roundTripMs = 30},
       Setter::kNotAsked,
       false,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.03秒 (OK)", kPlain},
        {"[0.00秒] (無視します)", kEntry, kError}}},
      {"too slow beyond the tolerance",
       5,
       Outcome::kSuccess,
       Server::kReplies,
       {.offsetMs = 900, .roundTripMs = 650},
       Setter::kNotAsked,
       false,
       {kPacketLine,
        kHeaderLine,
        {"応答時間=0.65秒 (無視します)", kError},
        {"[0.90秒]遅れています (無視します)", kEntry, kError}}},
      {"kiss-o'-death",
       6,
       Outcome::kRefusal,
       Server::kReplies,
       {.offsetMs = 3000, .stratum = 0, .referenceId = {'R', 'A', 'T', 'E'}},
       Setter::kNotAsked,
       false,
       {kPacketLine,
        {"LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=0 Poll=6 精度=-20", kHeader},
        {"無効な応答です。(KoD: RATE)", kError}}},
      {"client mode",
       4,
       Outcome::kRefusal,
       Server::kReplies,
       {.offsetMs = 3000, .flags = 0x23},
       Setter::kNotAsked,
       false,
       {kPacketLine,
        {"LI=0 Ver=4 ﾓｰﾄﾞ=3 階層=2 Poll=6 精度=-20", kHeader},
        {"無効な応答です。(ﾓｰﾄﾞ=3)", kError}}},
      {"unsynchronised",
       3,
       Outcome::kRefusal,
       Server::kReplies,
       {.offsetMs = 3000, .flags = 0xE4},
       Setter::kNotAsked,
       false,
       {kPacketLine,
        {"LI=3 Ver=4 ﾓｰﾄﾞ=4 階層=2 Poll=6 精度=-20", kHeader},
        {"無効な応答です。(サーバが同期していません)", kError}}},
      {"silent",
       10,
       Outcome::kTimeout,
       Server::kSilent,
       {},
       Setter::kNotAsked,
       false,
       ErrorLines("接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！")},
      {"too short, then silent",
       4,
       Outcome::kTimeout,
       Server::kRepliesShort,
       {.offsetMs = 3000, .roundTripMs = 30, .size = 47},
       Setter::kNotAsked,
       false,
       ErrorLines("接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！")},
      {"port closed",
       8,
       Outcome::kPortError,
       Server::kPortClosed,
       {},
       Setter::kNotAsked,
       false,
       ErrorLines("接続ｴﾗｰ[ﾎﾟｰﾄ？]が発生しました！")},
      {"name server down",
       5,
       Outcome::kAddressError,
       Server::kNameServerDown,
       {},
       Setter::kNotAsked,
       false,
       ErrorLines("接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！")},
  };
  return kinds;
}

// A fixed pseudo-random order of the kinds, weighted.
class KindScript {
 public:
  KindScript() {
    for (std::size_t i = 0; i < Kinds().size(); ++i) {
      for (int w = 0; w < Kinds()[i].weight; ++w) slots_.push_back(i);
    }
  }
  std::size_t Next() {
    return slots_[std::uniform_int_distribution<std::size_t>(0, slots_.size() - 1)(random_)];
  }
  std::size_t slotCount() const { return slots_.size(); }

 private:
  std::vector<std::size_t> slots_;
  std::mt19937 random_{20261220u};
};

std::int64_t Ticks(const SYSTEMTIME& t) { return static_cast<std::int64_t>(FileTimeTicks(ToFileTime(t))); }

SYSTEMTIME PlusMs(const SYSTEMTIME& t, std::int64_t ms) {
  return ToSystemTime(FileTimeFromTicks(static_cast<std::uint64_t>(Ticks(t) + ms * 10000)));
}

// The announcement as the Japanese locale writes the due time: "2026/12/20 3:10:00".
std::string AnnouncementAt(const SYSTEMTIME& now) {
  const SYSTEMTIME due = PlusMs(now, std::int64_t{kIntervalMin} * 60000);
  char text[128];
  std::snprintf(text, sizeof text, "%d分後に調整します - %04u/%02u/%02u %u:%02u:%02u", kIntervalMin,
                unsigned{due.wYear}, unsigned{due.wMonth}, unsigned{due.wDay}, unsigned{due.wHour},
                unsigned{due.wMinute}, unsigned{due.wSecond});
  return text;
}

std::string Describe(const LogStyle& style) {
  std::ostringstream out;
  PrintTo(style, &out);
  return out.str();
}

struct Figures {
  int exchanges = 0;
  int outcomes[5] = {};
  int clockSetsExpected = 0;
  int clockSetsRefused = 0;
  int scheduleNext = 0;
  std::int64_t heapEarly = 0;
  std::int64_t heapLate = 0;
};

// The real main window in resident mode for months of fake time: every
// exchange is started by the minute countdown and answered by the script.
class ResidentSoakTest : public MainWindowTest {
 protected:
  void StartResident() {
    Seed("常駐", "する");
    Seed("定期調整間隔", std::to_string(kIntervalMin));
    SeedServers(kServerEntry);
    window_ = std::make_unique<frmMain>(
        settings_, MainWindowServices{dir_, clock_, setter_, names_, server_, minuteTimer_, exitTimer_,
                                      replyTimeout_, dueTimes_, urls_, &boxes_, clipboard_});
    window_->Load();
    logView_ = Child<QPlainTextEdit>("txtLog");
  }

  ::testing::AssertionResult RunExchange(int number, const ExchangeKind& kind);
  ::testing::AssertionResult ExpectTail(const std::vector<Line>& lines, const std::string& lineBefore) const;
  std::vector<Line> ExpectedLines(const ExchangeKind& kind) const;

  // The fake UTC clock read as the local time of a machine set to UTC.
  QDateTime LocalNow() {
    const SYSTEMTIME t = clock_.Now();
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds),
                     QTimeZone::utc());
  }

  ScriptedServer server_;
  OutageResolver names_{kServerName, kLoopback};
  QtDueTimeSource dueTimes_{QLocale(QStringLiteral("ja_JP")), [this] { return LocalNow(); }};
  QPlainTextEdit* logView_ = nullptr;
  std::string previousAnnouncement_;
  std::string announcementBeforeLast_;
  Figures figures_;
};

std::vector<Line> ResidentSoakTest::ExpectedLines(const ExchangeKind& kind) const {
  std::vector<Line> lines{kStartLine};
  lines.insert(lines.end(), kind.lines.begin(), kind.lines.end());
  FakeUtcClock now = clock_;  // a copy: reading it counts as a read
  lines.emplace_back(AnnouncementAt(now.Now()), kNotice);
  return lines;
}

// The log ends with `lines`, then CR LF; the line before them is the previous
// exchange's announcement, or nothing.
::testing::AssertionResult ResidentSoakTest::ExpectTail(const std::vector<Line>& lines,
                                                        const std::string& lineBefore) const {
  const ActivityLogModel& log = window_->logModel();
  const std::int64_t lastRow = log.LineCount() - 1;
  if (log.LineStart(lastRow) != log.Length()) return ::testing::AssertionFailure() << "no CR LF at the end";
  const std::int64_t first = lastRow - static_cast<std::int64_t>(lines.size());
  if (first < 0) return ::testing::AssertionFailure() << "only " << lastRow << " lines";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int64_t row = first + static_cast<std::int64_t>(i);
    const std::int64_t start = log.LineStart(row);
    const std::int64_t end = log.LineStart(row + 1) - 2;  // before CR LF
    const std::string text = log.TextRange(start, end);
    if (text != lines[i].text) {
      return ::testing::AssertionFailure()
             << "line " << i << ": \"" << text << "\", expected \"" << lines[i].text << "\"";
    }
    if (!(log.StyleAt(start) == lines[i].first) || !(log.StyleAt(end - 1) == lines[i].last)) {
      return ::testing::AssertionFailure()
             << "line " << i << " \"" << text << "\": styles " << Describe(log.StyleAt(start)) << " … "
             << Describe(log.StyleAt(end - 1)) << ", expected " << Describe(lines[i].first) << " … "
             << Describe(lines[i].last);
    }
  }
  if (lineBefore.empty()) {
    if (first != 0) return ::testing::AssertionFailure() << first << " lines before the first exchange";
  } else {
    const std::string before = log.TextRange(log.LineStart(first - 1), log.LineStart(first) - 2);
    if (before != lineBefore) {
      return ::testing::AssertionFailure()
             << "the line before the exchange: \"" << before << "\", expected \"" << lineBefore << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ResidentSoakTest::RunExchange(int number, const ExchangeKind& kind) {
  const auto fail = [&] {
    return ::testing::AssertionFailure() << "exchange " << number << " (" << kind.name << "): ";
  };
  const int armsBefore = minuteTimer_.armCount();
  const int sendsBefore = server_.sends();
  const std::size_t setsBefore = setter_.calls().size();
  if (!minuteTimer_.IsArmed() || window_->residentState().minutesLeft != kIntervalMin) {
    return fail() << "the countdown does not stand at " << kIntervalMin << " minutes";
  }

  setter_.DeferAnswers(kind.answersLater);
  if (kind.setter == Setter::kRefuses) {
    setter_.RefuseWith(kSetRefusal);
  } else {
    setter_.AnswerWith({true, "", false});
  }
  if (kind.server == Server::kNameServerDown) names_.FailNextLookup();

  for (int minute = 1; minute <= kIntervalMin; ++minute) {
    clock_.AdvanceMs(60000);
    if (!minuteTimer_.Fire()) return fail() << "the countdown stopped at minute " << minute;
    if (minute < kIntervalMin && server_.sends() != sendsBefore) {
      return fail() << "a request went out at minute " << minute;
    }
  }

  SYSTEMTIME arrival{};
  if (kind.server == Server::kNameServerDown) {
    if (server_.sends() != sendsBefore) return fail() << "a request went out without an address";
  } else {
    if (server_.sends() != sendsBefore + 1 || server_.requestSize() != kNtpPacketSize ||
        server_.server() != kLoopback || server_.port() != kServerPort) {
      return fail() << "no single 48-byte request to 127.0.0.1:12300";
    }
    if (!replyTimeout_.IsArmed() || replyTimeout_.IntervalMs() != kReplyWaitMs) {
      return fail() << "the reply wait is not armed for " << kReplyWaitMs << " ms";
    }
    if (minuteTimer_.armCount() != armsBefore) return fail() << "scheduled while the request is out";
  }

  switch (kind.server) {
    case Server::kReplies:
      clock_.AdvanceMs(kind.reply.roundTripMs);
      arrival = clock_.Now();
      server_.Deliver(ScriptedServer::Datagram(server_.Reply(kind.reply), kLoopback, kServerPort));
      if (kind.answersLater && kind.setter != Setter::kNotAsked) {
        if (minuteTimer_.armCount() != armsBefore || !setter_.HasPending()) {
          return fail() << "the exchange ended before the setter answered";
        }
        clock_.AdvanceMs(kSetPromptMs);
        setter_.Answer();
      }
      break;
    case Server::kRepliesShort:
      clock_.AdvanceMs(kind.reply.roundTripMs);
      server_.Deliver(ScriptedServer::Datagram(server_.Reply(kind.reply), kLoopback, kServerPort));
      if (minuteTimer_.armCount() != armsBefore || !replyTimeout_.IsArmed()) {
        return fail() << "a short datagram ended the wait";
      }
      clock_.AdvanceMs(kReplyWaitMs - kind.reply.roundTripMs);
      replyTimeout_.Fire();
      break;
    case Server::kSilent:
      clock_.AdvanceMs(kReplyWaitMs);
      replyTimeout_.Fire();
      break;
    case Server::kPortClosed:
      clock_.AdvanceMs(1);
      server_.Deliver(ScriptedServer::PortUnreachable());
      break;
    case Server::kNameServerDown:
      break;
  }
  // What the event loop does between two exchanges: draw the log.
  QCoreApplication::processEvents();

  const int arms = minuteTimer_.armCount() - armsBefore;
  figures_.scheduleNext += arms;
  if (arms != 1) return fail() << arms << " ScheduleNext";
  if (replyTimeout_.IsArmed() || server_.IsOpen() || exitTimer_.IsArmed()) {
    return fail() << "the reply wait, the socket or the exit is still armed";
  }
  const std::string stateCaption = Child<QLabel>("lblState")->text().toStdString();
  const char* expectedCaption = kind.outcome == Outcome::kAddressError ? "停止中" : "待機中";
  if (stateCaption != expectedCaption) return fail() << "lblState shows " << stateCaption;

  const std::size_t sets = setter_.calls().size() - setsBefore;
  const std::size_t expectedSets = kind.setter == Setter::kNotAsked ? 0 : 1;
  if (sets != expectedSets) return fail() << sets << " clock sets, expected " << expectedSets;
  if (sets == 1) {
    const RecordingClockSetter::Call& call = setter_.calls().back();
    const std::int64_t offsetTicks = kind.reply.offsetMs * 10000;
    // The offset comes from 2^-24 s timestamps, a few 100-ns ticks from the exact value.
    if (std::llabs(call.correctionTicks - offsetTicks) > 10) {
      return fail() << "correction " << call.correctionTicks << " ticks, expected " << offsetTicks;
    }
    // The corrected time drops what lies below a millisecond: 1 ms less when the offset fell short.
    const std::int64_t shortBy = Ticks(arrival) + offsetTicks - Ticks(call.corrected);
    if (shortBy != 0 && shortBy != 10000) return fail() << "corrected time " << shortBy << " ticks off";
    if (kind.setter == Setter::kRefuses) ++figures_.clockSetsRefused;
  }

  const std::vector<Line> lines = ExpectedLines(kind);
  if (::testing::AssertionResult tail = ExpectTail(lines, previousAnnouncement_); !tail) {
    return fail() << tail.message();
  }
  announcementBeforeLast_ = std::exchange(previousAnnouncement_, lines.back().text);
  ++figures_.outcomes[static_cast<int>(kind.outcome)];
  ++figures_.exchanges;
  return ::testing::AssertionSuccess();
}

void WriteFigures(const std::vector<std::pair<std::string, std::string>>& figures) {
  for (const auto& [key, value] : figures) ::testing::Test::RecordProperty(key, value);
  const char* dir = std::getenv("TOKEIRO_REPORT_DIR");
  if (dir == nullptr || *dir == '\0') return;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::ofstream out(std::filesystem::path(dir) / "soak.tsv", std::ios::binary);
  for (const auto& [key, value] : figures) out << key << '\t' << value << '\n';
}

TEST_F(ResidentSoakTest, TwentyThousandExchangesLeaveAFullLogFlatMemoryAndOneScheduleEach) {
  StartResident();
  ASSERT_TRUE(minuteTimer_.IsArmed());
  ASSERT_EQ(LogText(), "");

  KindScript script;
  ASSERT_EQ(script.slotCount(), 100u);
  std::size_t lastKind = 0;
  for (int number = 1; number <= kExchanges; ++number) {
    lastKind = script.Next();
    if (Kinds()[lastKind].setter != Setter::kNotAsked) ++figures_.clockSetsExpected;
    ASSERT_TRUE(RunExchange(number, Kinds()[lastKind]));
    // The setter's record of calls is the test's, not the program's.
    if (number == kEarlyMark) figures_.heapEarly = HeapInUse() - BlockBytes(setter_.calls().data());
  }
  figures_.heapLate = HeapInUse() - BlockBytes(setter_.calls().data());

  EXPECT_EQ(figures_.exchanges, kExchanges);
  EXPECT_EQ(figures_.scheduleNext, kExchanges);
  // Every reply beyond the tolerance within the allowed response time, and no other.
  EXPECT_EQ(static_cast<int>(setter_.calls().size()), figures_.clockSetsExpected);
  EXPECT_EQ(setter_.cancels(), 0);

  const ActivityLogModel& log = window_->logModel();
  EXPECT_EQ(log.LineCount(), 6000);
  EXPECT_EQ(logView_->document()->blockCount(), log.LineCount());
  std::string shown = log.Text();
  for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at + 1)) {
    shown.replace(at, 2, 1, '\n');  // a char: GCC 12 at -O3 warns falsely (-Wrestrict) on "\n"
  }
  EXPECT_TRUE(logView_->toPlainText().toStdString() == shown) << "the view and the model differ";
  EXPECT_TRUE(ExpectTail(ExpectedLines(Kinds()[lastKind]), announcementBeforeLast_)) << "the last exchange";

  // The log is full from about the 1,000th exchange on, so the heap should stay
  // where it stands at the 5,000th. Measured: it moved within a band of 133 KB
  // (glibc, which counts the caches of Qt's raster threads as in use) and 51 KB
  // (ASan), over 80,000 exchanges as well. One leaked block per exchange, 32
  // bytes at the least, would add 480 KB over the 15,000 exchanges that follow.
  const std::int64_t growth = figures_.heapLate - figures_.heapEarly;
  const std::int64_t bound = std::int64_t{256} * 1024;
  EXPECT_LE(growth, bound) << figures_.heapEarly << " bytes after exchange " << kEarlyMark << ", "
                           << figures_.heapLate << " after " << kExchanges;

  WriteFigures(
      {{"exchanges", std::to_string(figures_.exchanges)},
       {"successes", std::to_string(figures_.outcomes[static_cast<int>(Outcome::kSuccess)])},
       {"timeouts", std::to_string(figures_.outcomes[static_cast<int>(Outcome::kTimeout)])},
       {"refusals", std::to_string(figures_.outcomes[static_cast<int>(Outcome::kRefusal)])},
       {"port_errors", std::to_string(figures_.outcomes[static_cast<int>(Outcome::kPortError)])},
       {"address_errors", std::to_string(figures_.outcomes[static_cast<int>(Outcome::kAddressError)])},
       {"clock_sets", std::to_string(setter_.calls().size())},
       {"clock_sets_refused", std::to_string(figures_.clockSetsRefused)},
       {"schedule_next", std::to_string(figures_.scheduleNext)},
       {"log_lines", std::to_string(log.LineCount())},
       {"heap_bytes_5000", std::to_string(figures_.heapEarly)},
       {"heap_bytes_20000", std::to_string(figures_.heapLate)},
       {"bound_bytes", std::to_string(bound)},
       {"allocator", kAllocator}});
}

}  // namespace
}  // namespace tokeiro::window_test
