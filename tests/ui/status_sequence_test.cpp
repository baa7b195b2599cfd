// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// What lblState, lblStop and the log show, step by step, along every path an
// exchange can take: once on fakes of the view, once in the real main window.
// Each step is one event, so each row is what the window shows when the event
// loop next draws it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ui/status_path_rigs.h"

namespace tokeiro::status_test {
namespace {

// The phase beside what the labels show: lblStop's "切断" and the working
// phase go together on every path.
const Labels kStopped{SyncPhase::kStopped, "停止中", kRed, "接続"};
const Labels kWorking{SyncPhase::kWorking, "動作中", kBlue, "切断"};
const Labels kWorkingRed{SyncPhase::kWorking, "動作中", kRed, "切断"};
const Labels kWaiting{SyncPhase::kWaiting, "待機中", kGreen, "接続"};
const Labels kWaitingRed{SyncPhase::kWaiting, "待機中", kRed, "接続"};

constexpr const char* kEntry = "127.0.0.1:123";
constexpr const char* kRefusalReason = "the test refuses";

const LogLine kConnectStart{">>接続開始>>", kBlack};
const std::vector<LogLine> kExitNotice{{"自動的に5秒後に終了します。", kOlive},
                                       {"キャンセルする時は常駐を有効にして下さい。", kOlive}};
const std::vector<LogLine> kAnnouncement{{"2分後に調整します - 2min", kOlive}};
const std::vector<LogLine> kReplyLines{{"受信ﾊﾟｹｯﾄ数48byte 127.0.0.1:123", kBlack},
                                       {"LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=2 Poll=0 精度=-20", kBlack},
                                       {"応答時間=0.04秒 (OK)", kBlack}};
const LogLine kEntrySet{"[1.25秒]遅れています (OK)", kCorrectionGreen};

std::vector<LogLine> ErrorLines(const std::string& heading, const std::string& host) {
  return {{heading, kRed}, {" ┏ " + host, kRed}, {" ┗ 123番ﾎﾟｰﾄ", kRed}};
}
const std::vector<LogLine> kTimeoutLines = ErrorLines("接続ｴﾗｰ[ﾀｲﾑｱｳﾄ]が発生しました！", "127.0.0.1");
const std::vector<LogLine> kPortErrorLines = ErrorLines("接続ｴﾗｰ[ﾎﾟｰﾄ？]が発生しました！", "127.0.0.1");

std::vector<LogLine> Join(std::initializer_list<std::vector<LogLine>> parts) {
  std::vector<LogLine> joined;
  for (const std::vector<LogLine>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

using Action = std::function<void(StatusPathRig&)>;

Action Type(const std::string& entry) {
  return [entry](StatusPathRig& rig) { rig.TypeServer(entry); };
}
const Action kClick = [](StatusPathRig& rig) { rig.ClickStop(); };
const Action kResidentOn = [](StatusPathRig& rig) { rig.SetResident(true); };
const Action kResidentOff = [](StatusPathRig& rig) { rig.SetResident(false); };
Action Deliver(Datagram kind) {
  return [kind](StatusPathRig& rig) { rig.Deliver(kind); };
}
const Action kReplyTimeout = [](StatusPathRig& rig) { ASSERT_TRUE(rig.replyTimeout.Fire()); };
const Action kMinute = [](StatusPathRig& rig) { ASSERT_TRUE(rig.minuteTimer.Fire()); };
const Action kAnswerSet = [](StatusPathRig& rig) { ASSERT_TRUE(rig.setter.Answer()); };
const Action kDeferSets = [](StatusPathRig& rig) { rig.setter.DeferAnswers(true); };
const Action kRefuseSets = [](StatusPathRig& rig) { rig.setter.RefuseWith(kRefusalReason); };
const Action kFailSocketClose = [](StatusPathRig& rig) { rig.socket.ThrowOnClose(true); };

struct Step {
  const char* what;
  Action act;
  Labels shown;                         // the phase and the labels after the step
  std::vector<LogLine> log;             // the lines the step wrote
  std::optional<Servers> servers = {};  // cboServer after the step, where the case looks at it
};

struct Path {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }

const Path kPaths[] = {
    {"ConnectAndReplyNotResident",
     {{"type", Type(kEntry), kStopped, {}, Servers{kEntry, {kStoredServer}}},
      {"click", kClick, kWorking, {kConnectStart}, Servers{kEntry, {kEntry, kStoredServer}}},
      {"reply", Deliver(Datagram::kReply), kStopped, Join({kReplyLines, {kEntrySet}, kExitNotice})}}},
    {"ConnectAndReplyResident",
     {{"type", Type(kEntry), kStopped, {}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"click", kClick, kWorking, {kConnectStart}},
      {"reply", Deliver(Datagram::kReply), kWaiting, Join({kReplyLines, {kEntrySet}, kAnnouncement})}}},
    {"CancelNotResident",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"click again", kClick, kStopped, {}},
      {"late reply", Deliver(Datagram::kReply), kStopped, {}}}},
    {"CancelResidentSchedulesNothing",
     {{"type", Type(kEntry), kStopped, {}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"click", kClick, kWorking, {kConnectStart}},
      {"click again", kClick, kStopped, {}},
      {"late reply", Deliver(Datagram::kReply), kStopped, {}}}},
    {"RefusedReply",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"unsynchronised reply", Deliver(Datagram::kUnsynchronised), kStopped,
       Join({{{"受信ﾊﾟｹｯﾄ数48byte 127.0.0.1:123", kBlack},
              {"LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=16 Poll=0 精度=-20", kBlack},
              {"無効な応答です。(サーバが同期していません)", kRed}},
             kExitNotice})}}},
    {"TimeoutNotResident",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"timeout", kReplyTimeout, kStopped, Join({kTimeoutLines, kExitNotice})}}},
    {"TimeoutResident",
     {{"type", Type(kEntry), kStopped, {}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"click", kClick, kWorking, {kConnectStart}},
      {"timeout", kReplyTimeout, kWaiting, Join({kTimeoutLines, kAnnouncement})}}},
    {"ShortDatagramTurnsWorkingRedUntilTheTimeout",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"20 bytes", Deliver(Datagram::kShort), kWorkingRed, {}},
      {"timeout", kReplyTimeout, kStopped, Join({kTimeoutLines, kExitNotice})}}},
    {"PortError",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"port unreachable", Deliver(Datagram::kPortUnreachable), kStopped,
       Join({kPortErrorLines, kExitNotice})}}},
    {"AddressErrorNotResident",
     {{"type", Type("http://127.0.0.1/"), kStopped, {}},
      {"click", kClick, kStopped,
       Join({{kConnectStart}, ErrorLines("接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！", "127.0.0.1/"), kExitNotice}),
       Servers{"127.0.0.1/", {"127.0.0.1/", kStoredServer}}}}},
    // The failure steps show 停止中 over the schedule's 待機中, and the countdown runs on.
    {"AddressErrorResidentCountsDownUnderStopped",
     {{"type", Type("unknown.example"), kStopped, {}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"click", kClick, kStopped,
       Join({{kConnectStart},
             ErrorLines("接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！", "unknown.example"),
             kAnnouncement})},
      {"one minute", kMinute, kStopped, {}},
      {"two minutes", kMinute, kStopped,
       Join({{kConnectStart},
             ErrorLines("接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！", "unknown.example"),
             kAnnouncement}),
       Servers{"unknown.example", {"unknown.example", kStoredServer}}}}},
    {"ClockSetRefused",
     {{"type", Type(kEntry), kStopped, {}},
      {"setter refuses", kRefuseSets, kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"reply", Deliver(Datagram::kReply), kStopped,
       Join({kReplyLines,
             {{"[1.25秒]遅れています (時刻を設定できません)", kCorrectionGreen},
              {std::string("理由: ") + kRefusalReason, kRed}},
             kExitNotice})}}},
    // The arrival turns 動作中 red; its caption stays until the set is answered.
    {"ArrivalTurnsWorkingRedWhileTheSetIsAsked",
     {{"type", Type(kEntry), kStopped, {}},
      {"setter answers later", kDeferSets, kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"reply", Deliver(Datagram::kReply), kWorkingRed, kReplyLines},
      {"set answered", kAnswerSet, kStopped, Join({{kEntrySet}, kExitNotice})}}},
    {"CancelWhileTheSetIsAskedLogsItsLateAnswer",
     {{"type", Type(kEntry), kStopped, {}},
      {"setter answers later", kDeferSets, kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"reply", Deliver(Datagram::kReply), kWorkingRed, kReplyLines},
      {"click again", kClick, kStopped, {}},
      {"set answered",
       kAnswerSet,
       kStopped,
       {{"中断した接続の時刻設定が完了しました。", kOlive}, {"時刻を1.25秒進めました。", kOlive}}}}},
    // Switching resident mode on shows 接続 while the request is pending: the
    // next click connects anew instead of cancelling.
    {"ResidentOnDuringARequestThenClickConnects",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"click", kClick, kWorking, {kConnectStart}},
      {"reply", Deliver(Datagram::kReply), kWaiting, Join({kReplyLines, {kEntrySet}, kAnnouncement})}}},
    {"ResidentOnDuringARequestThenItsReply",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"reply", Deliver(Datagram::kReply), kWaiting, Join({kReplyLines, {kEntrySet}, kAnnouncement})}}},
    {"ResidentOnDuringTheSetTurnsWaitingRed",
     {{"type", Type(kEntry), kStopped, {}},
      {"setter answers later", kDeferSets, kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"reply", Deliver(Datagram::kReply), kWaitingRed, kReplyLines},
      {"set answered", kAnswerSet, kWaiting, Join({{kEntrySet}, kAnnouncement})}}},
    {"ResidentOffDuringARequestThenClickConnects",
     {{"type", Type(kEntry), kStopped, {}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"click", kClick, kWorking, {kConnectStart}},
      {"resident off", kResidentOff, kStopped, {{"常駐機能が無効です。", kRed}}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"reply", Deliver(Datagram::kReply), kStopped, Join({kReplyLines, {kEntrySet}, kExitNotice})}}},
    {"FailingSocketResetIsACommunicationError",
     {{"type", Type(kEntry), kStopped, {}},
      {"click", kClick, kWorking, {kConnectStart}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"socket fails to close", kFailSocketClose, kWaiting, {}},
      {"click", kClick, kWaiting, Join({{{"通信エラー発生しました。", kRed}}, kAnnouncement})}}},
    {"CountdownReachingZeroConnects",
     {{"type", Type(kEntry), kStopped, {}},
      {"resident on", kResidentOn, kWaiting, kAnnouncement},
      {"one minute", kMinute, kWaiting, {}},
      {"two minutes", kMinute, kWorking, {kConnectStart}, Servers{kEntry, {kEntry, kStoredServer}}},
      {"reply", Deliver(Datagram::kReply), kWaiting, Join({kReplyLines, {kEntrySet}, kAnnouncement})}}},
};

enum class RigKind { kFakes, kWindow };

void PrintTo(RigKind kind, std::ostream* out) { *out << (kind == RigKind::kFakes ? "fakes" : "window"); }

class StatusSequenceTest : public ::testing::TestWithParam<std::tuple<RigKind, Path>> {};

TEST_P(StatusSequenceTest, EachStepShowsItsLabelsAndLogLines) {
  const auto& [kind, path] = GetParam();
  std::unique_ptr<StatusPathRig> rig;
  if (kind == RigKind::kFakes) {
    rig = std::make_unique<FakesRig>();
  } else {
    rig = std::make_unique<WindowRig>();
  }
  ASSERT_EQ(rig->Shown(), kStopped) << "at the start";
  ASSERT_TRUE(rig->Log().empty()) << "at the start";
  for (std::size_t i = 0; i < path.steps.size(); ++i) {
    const Step& step = path.steps[i];
    SCOPED_TRACE(std::to_string(i + 1) + ": " + step.what);
    const std::size_t linesBefore = rig->Log().size();
    step.act(*rig);
    EXPECT_EQ(rig->Shown(), step.shown);
    const std::vector<LogLine> log = rig->Log();
    ASSERT_GE(log.size(), linesBefore);
    EXPECT_EQ(std::vector<LogLine>(log.begin() + static_cast<std::ptrdiff_t>(linesBefore), log.end()),
              step.log);
    if (step.servers) {
      EXPECT_EQ(rig->ShownServers(), *step.servers);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, StatusSequenceTest,
                         ::testing::Combine(::testing::Values(RigKind::kFakes, RigKind::kWindow),
                                            ::testing::ValuesIn(kPaths)),
                         [](const ::testing::TestParamInfo<StatusSequenceTest::ParamType>& info) {
                           const bool fakes = std::get<0>(info.param) == RigKind::kFakes;
                           return std::string(fakes ? "Fakes_" : "Window_") + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace tokeiro::status_test
