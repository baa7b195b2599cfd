// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// The connect action: the schedule, cancel, the "http://" rule, the most
// recently used order of the server list, the failure block of the socket reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/step_guard.h"
#include "engine_fixture.h"

namespace tokeiro::testing {
namespace {

class ConnectActionTest : public EngineTest {};

TEST_F(ConnectActionTest, CancelsTheScheduleInEitherMode) {
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "working, 切断" : "waiting, 接続");
    if (pending) {
      status.ShowWorking();
    } else {
      status.ShowWaiting();
    }
    const int cancelsBefore = end.cancels();
    Connect("ntp.example");
    EXPECT_EQ(end.cancels(), cancelsBefore + 1);
    EXPECT_EQ(status.phase(), pending ? SyncPhase::kStopped : SyncPhase::kWorking);
    EXPECT_EQ(view.stopCaption(), pending ? "接続" : "切断");
  }
}

TEST_F(ConnectActionTest, CancelClosesTheSocketAndLaterEventsChangeNothing) {
  Connect("ntp.example");
  const std::vector<std::uint8_t> reply = ReplyBytes({});
  ASSERT_EQ(status.phase(), SyncPhase::kWorking);  // lblStop shows "切断"
  engine->ConnectAction();

  EXPECT_EQ(status.phase(), SyncPhase::kStopped);
  EXPECT_EQ(view.stateCaption(), "停止中");
  EXPECT_EQ(view.stateColor(), kRed);
  EXPECT_EQ(view.stopCaption(), "接続");
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(replyTimeout.IsArmed());
  EXPECT_EQ(LineTexts(), std::vector<std::string>{">>接続開始>>"});

  status.ShowStateColor(kBlue);
  DeliverBytes(reply);
  EXPECT_EQ(view.stateColor(), kRed);  // the only trace of the late reply
  EXPECT_FALSE(replyTimeout.Fire());
  EXPECT_EQ(LineTexts(), std::vector<std::string>{">>接続開始>>"});
  EXPECT_TRUE(setter.calls().empty());
  EXPECT_EQ(end.count(), 0);  // neither the countdown nor the exit follows
  EXPECT_EQ(end.cancels(), 2);
}

TEST_F(ConnectActionTest, HttpPrefixIsRemovedOnlyInLowerCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://ntp.example/", "ntp.example/"},
      {"HTTP://ntp.example/", "HTTP://ntp.example/"},
  };
  for (const auto& [typed, kept] : cases) {
    SCOPED_TRACE(typed);
    settings.serverList = {"192.0.2.9"};
    StartCase(typed);
    EXPECT_EQ(view.editText(), kept);
    EXPECT_EQ(view.items(), (std::vector<std::string>{kept, "192.0.2.9"}));
    EXPECT_EQ(settings.serverList, (std::vector<std::string>{kept, "192.0.2.9"}));
  }
}

TEST_F(ConnectActionTest, MostRecentlyUsedOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    const char* entry;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"already first", {"ntp.example", "b", "c"}, "ntp.example", {"ntp.example", "b", "c"}},
      {"moved up", {"a", "b", "ntp.example"}, "ntp.example", {"ntp.example", "a", "b"}},
      {"new", {"a", "b"}, "ntp.example", {"ntp.example", "a", "b"}},
      {"case differs", {"NTP.example", "b"}, "ntp.example", {"ntp.example", "NTP.example", "b"}},
      {"two equal",
       {"a", "ntp.example", "b", "ntp.example"},
       "ntp.example",
       {"ntp.example", "a", "b", "ntp.example"}},
      {"empty list", {}, "ntp.example", {"ntp.example"}},
      {"empty text", {"a"}, "", {"", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.serverList = c.before;
    StartCase(c.entry);
    EXPECT_EQ(view.items(), c.after);
    EXPECT_EQ(settings.serverList, c.after);
    EXPECT_EQ(view.editText(), c.entry);
  }
}

TEST_F(ConnectActionTest, EmptyEditTextIsInsertedThenTheRequestFails) {
  settings.serverList = {"ntp.example"};
  Connect("");
  EXPECT_EQ(settings.serverList, (std::vector<std::string>{"", "ntp.example"}));
  EXPECT_EQ(log.lines().back().text, "接続ｴﾗｰ[ｱﾄﾞﾚｽ？]が発生しました！\r\n ┏ \r\n ┗ 123番ﾎﾟｰﾄ");
  EXPECT_EQ(view.stateCaption(), "停止中");
  EXPECT_EQ(end.count(), 1);
  EXPECT_TRUE(socket.sent().empty());
}

TEST_F(ConnectActionTest, AServerBoxThatFailsToShowTheListStopsNeitherTheListNorTheRequest) {
  settings.serverList = {"a", "ntp.example"};
  view.FailShowServers(true);
  Connect("ntp.example");
  EXPECT_EQ(settings.serverList, (std::vector<std::string>{"ntp.example", "a"}));
  ASSERT_EQ(socket.sent().size(), 1u);
  EXPECT_EQ(socket.opens().back().server, kServerIp);
  EXPECT_EQ(view.stopCaption(), "切断");
}

TEST_F(ConnectActionTest, RequestPortStartsFromServerPortEveryTime) {
  Connect("ntp.example:1234");
  EXPECT_EQ(engine->requestPort(), "1234");
  status.ShowStopped();
  Connect("ntp.example");
  EXPECT_EQ(engine->requestPort(), "123");
  EXPECT_EQ(socket.opens().back().port, 123);
}

TEST_F(ConnectActionTest, FailingSocketResetLogsCommunicationError) {
  Connect("ntp.example");
  status.ShowWaiting();  // as the resident check box leaves it
  socket.ThrowOnClose(true);
  const std::size_t opensBefore = socket.opens().size();
  engine->ConnectAction();
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1].text, "通信エラー発生しました。");
  EXPECT_EQ(log.lines()[1].kind, LogKind::kError);
  EXPECT_EQ(end.count(), 1);
  EXPECT_EQ(socket.opens().size(), opensBefore);
  EXPECT_FALSE(replyTimeout.IsArmed());
}

TEST_F(ConnectActionTest, ConnectAfterTimeoutStartsAFreshExchange) {
  Connect("ntp.example");
  ASSERT_TRUE(replyTimeout.Fire());
  ASSERT_EQ(end.count(), 1);
  Connect("ntp.example");
  EXPECT_TRUE(socket.IsOpen());
  EXPECT_TRUE(replyTimeout.IsArmed());
  DeliverReply();
  EXPECT_EQ(setter.calls().size(), 1u);
  EXPECT_EQ(end.count(), 2);
}

TEST_F(ConnectActionTest, ShutdownClosesAndIgnoresEverythingAfter) {
  Connect("ntp.example");
  const std::vector<std::uint8_t> reply = ReplyBytes({});
  engine->Shutdown();
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(replyTimeout.IsArmed());
  DeliverBytes(reply);
  engine->ConnectAction();
  EXPECT_EQ(LineTexts(), std::vector<std::string>{">>接続開始>>"});
  EXPECT_EQ(socket.opens().size(), 1u);
  EXPECT_EQ(end.count(), 0);
}

TEST_F(ConnectActionTest, ResetSocketClosesAnOpenSocket) {
  engine->ResetSocket();
  EXPECT_EQ(socket.closes(), 0);
  Connect("ntp.example");
  engine->ResetSocket();
  EXPECT_FALSE(socket.IsOpen());
}

TEST_F(ConnectActionTest, DestroyedEngineLeavesNoHandlers) {
  engine.reset();
  EXPECT_FALSE(socket.hasHandler());
  EXPECT_FALSE(replyTimeout.Fire());
}

// Each failing call is skipped once, and said where: in the connect action itself.
TEST_F(ConnectActionTest, EachSkippedCallIsReportedOnceFromTheConnectAction) {
  std::vector<std::string> places;
  const ScopedSkipReporter reporter([&](const SkippedStep& step) { places.emplace_back(step.file); });
  const auto fromConnectAction = [&] {
    return places.size() == 1 && places[0].find("src/sync/connect_action.cpp") != std::string::npos;
  };

  view.FailShowServers(true);
  Connect("ntp.example");
  EXPECT_TRUE(fromConnectAction()) << ::testing::PrintToString(places);
  EXPECT_EQ(socket.sent().size(), 1u);
  view.FailShowServers(false);

  places.clear();
  status.ShowWaiting();
  socket.ThrowOnClose(true);
  engine->ConnectAction();  // the reset fails: the error path, reported as well
  EXPECT_TRUE(fromConnectAction()) << ::testing::PrintToString(places);
  EXPECT_EQ(log.lines().back().text, "通信エラー発生しました。");
}

}  // namespace
}  // namespace tokeiro::testing
