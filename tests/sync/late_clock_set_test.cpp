// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// A clock set that is still unanswered when its exchange is left (切断, a new
// 接続, the countdown): what it changes is logged when its answer comes, and
// no other set is asked for meanwhile, since each is applied as a relative step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "completion_keeping_setter.h"
#include "engine_fixture.h"
#include "sync/exchange_messages.h"
#include "sync/late_set_messages.h"

namespace tokeiro::testing {
namespace {

constexpr const char* kAuthorisationRefused = "認証が拒否されました。";

struct LoggedLine {
  std::string text;
  LogKind kind;
  bool operator==(const LoggedLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LoggedLine& line) {
  return out << '"' << line.text << "\" kind " << static_cast<int>(line.kind);
}

// One exchange sent, its reply in, and the clock set it asked for still
// unanswered: the setter holds the answer.
class LateClockSetTest : public EngineTest {
 public:
  LateClockSetTest() {
    setter.DeferAnswers(true);
    Connect("ntp.example");
  }

  void ReplyAskingForASet(const ServerAnswer& answer = {}) {
    DeliverReply(answer);
    ASSERT_TRUE(setter.HasPending());
    ASSERT_EQ(view.stopCaption(), "切断");  // the exchange waits for the answer
  }

  // lblStop shows "接続" again once the resident check box or the schedule step
  // has run; a click or the countdown then starts the next exchange.
  void ConnectAgain() {
    status.ShowWaiting();
    Connect("ntp.example");
  }

  std::vector<LoggedLine> LinesFrom(std::size_t first) const {
    std::vector<LoggedLine> lines;
    for (std::size_t i = first; i < log.lines().size(); ++i) {
      lines.push_back({log.lines()[i].text, log.lines()[i].kind});
    }
    return lines;
  }
};

enum class Leave { kDisconnect, kNewConnect };

struct LateCase {
  const char* name;
  Leave leave;
  double offsetSec;  // positive: the local clock is behind the server
  bool accepted;
  std::vector<LoggedLine> lines;  // written when the answer comes
};

void PrintTo(const LateCase& c, std::ostream* out) { *out << c.name; }

class LateAnswerTest : public LateClockSetTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateAnswerTest, GetsLinesOfItsOwnAndChangesNothingElse) {
  const LateCase& c = GetParam();
  ServerAnswer answer;
  answer.offsetSec = c.offsetSec;
  ReplyAskingForASet(answer);
  const std::size_t piecesBefore = log.pieces().size();

  if (c.leave == Leave::kDisconnect) {
    engine->ConnectAction();
    EXPECT_EQ(view.stateCaption(), "停止中");
    EXPECT_EQ(view.stateColor(), kRed);
    EXPECT_EQ(view.stopCaption(), "接続");
  } else {
    ConnectAgain();
    EXPECT_EQ(view.stateCaption(), "動作中");
    EXPECT_EQ(view.stateColor(), kBlue);
    EXPECT_EQ(view.stopCaption(), "切断");
  }
  EXPECT_EQ(setter.cancels(), 0) << "the set is still outstanding at the service";
  ASSERT_TRUE(setter.HasPending());
  const std::size_t linesBefore = log.lines().size();
  const std::string stateBefore = view.stateCaption();
  const int showsBefore = view.statusShows();

  if (!c.accepted) setter.RefuseWith(kAuthorisationRefused);
  ASSERT_TRUE(setter.Answer());
  EXPECT_EQ(LinesFrom(linesBefore), c.lines);
  EXPECT_EQ(log.pieces().size(), piecesBefore) << "the left exchange's entry is never written";
  EXPECT_EQ(end.count(), 0) << "a left exchange schedules nothing";
  EXPECT_EQ(view.stateCaption(), stateBefore);
  EXPECT_EQ(view.statusShows(), showsBefore);
  EXPECT_EQ(setter.calls().size(), 1u);
}

const std::vector<LoggedLine> kRefusedLines = {{kLateSetRefusedText, LogKind::kError},
                                               {"理由: 認証が拒否されました。", LogKind::kError}};

INSTANTIATE_TEST_SUITE_P(
    AfterDisconnectOrANewConnect, LateAnswerTest,
    ::testing::Values(
        LateCase{"DisconnectAccepted",
                 Leave::kDisconnect,
                 1.25,
                 true,
                 {{"中断した接続の時刻設定が完了しました。\r\n時刻を1.25秒進めました。", LogKind::kNotice}}},
        LateCase{"DisconnectAcceptedBackwards",
                 Leave::kDisconnect,
                 -1.5,
                 true,
                 {{"中断した接続の時刻設定が完了しました。\r\n時刻を1.50秒戻しました。", LogKind::kNotice}}},
        LateCase{"DisconnectRefused", Leave::kDisconnect, 1.25, false, kRefusedLines},
        LateCase{"NewConnectAccepted",
                 Leave::kNewConnect,
                 1.25,
                 true,
                 {{"中断した接続の時刻設定が完了しました。\r\n時刻を1.25秒進めました。", LogKind::kNotice}}},
        LateCase{"NewConnectRefused", Leave::kNewConnect, 1.25, false, kRefusedLines}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

TEST_F(LateClockSetTest, ALateRefusalKeepsTheSettersAdvice) {
  ReplyAskingForASet();
  engine->ConnectAction();  // 切断
  const std::size_t linesBefore = log.lines().size();
  ClockSetResult refusal{false, kAuthorisationRefused};
  refusal.advice = "管理者として実行してください。";
  setter.AnswerWith(refusal);
  ASSERT_TRUE(setter.Answer());
  const std::vector<LoggedLine> expected = {{kLateSetRefusedText, LogKind::kError},
                                            {"理由: 認証が拒否されました。", LogKind::kError},
                                            {"管理者として実行してください。", LogKind::kNotice}};
  EXPECT_EQ(LinesFrom(linesBefore), expected);
}

TEST_F(LateClockSetTest, ANewExchangeAsksNoSetWhileOneIsOutstandingAndSaysWhy) {
  ReplyAskingForASet();
  engine->ConnectAction();  // 切断

  // Below the tolerance the entry is the usual one: no set would be asked anyway.
  ConnectAgain();
  ServerAnswer small;
  small.offsetSec = 0.1;
  DeliverReply(small);
  EXPECT_EQ(log.TextLines().back(), "[0.10秒]遅れています (無視します)");
  EXPECT_EQ(end.count(), 1);

  ConnectAgain();
  DeliverReply();
  EXPECT_EQ(setter.calls().size(), 1u) << "a second step sent while the first is outstanding";
  const std::vector<std::string> lines = log.TextLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "[1.25秒]遅れています (時刻を設定できません)");
  EXPECT_EQ(log.pieces().back(), (StyledRun{" (時刻を設定できません)\r\n", kRedStyle}));
  EXPECT_EQ(lines.back(), "理由: 前回の時刻設定の応答を待っています。");
  EXPECT_EQ(log.lines().back().kind, LogKind::kError);
  EXPECT_EQ(end.count(), 2) << "the exchange ends as a refused one does";

  ASSERT_TRUE(setter.Answer());
  EXPECT_EQ(log.lines().back().text, "中断した接続の時刻設定が完了しました。\r\n時刻を1.25秒進めました。");
  EXPECT_EQ(end.count(), 2);

  // Answered: the next exchange sets the clock again.
  ConnectAgain();
  DeliverReply();
  ASSERT_EQ(setter.calls().size(), 2u);
  ASSERT_TRUE(setter.Answer());
  EXPECT_EQ(log.TextLines().back(), "[1.25秒]遅れています (OK)");
  EXPECT_EQ(end.count(), 3);
}

TEST_F(LateClockSetTest, ClosingTheWindowAfterLeavingDropsTheAnswer) {
  CompletionKeepingSetter keeping;
  engine.reset();  // the old one would take the socket's handler with it
  engine = MakeEngine(keeping);
  status.ShowStopped();
  Connect("ntp.example");
  DeliverReply();
  ASSERT_TRUE(keeping.held);
  engine->ConnectAction();  // 切断
  EXPECT_EQ(keeping.cancels, 0);
  const std::string textBefore = log.text();

  engine->Shutdown();
  EXPECT_EQ(keeping.cancels, 1);
  keeping.held({true, ""});
  EXPECT_EQ(log.text(), textBefore);
  EXPECT_EQ(keeping.requests, 1);
}

}  // namespace
}  // namespace tokeiro::testing
