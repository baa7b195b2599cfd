// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/activity_log_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log_test_support.h"
#include "recording_activity_log.h"

namespace tokeiro {
namespace {

using testing::kEntryWithOffset;
using testing::kHeaderStyle;
using testing::kOliveStyle;
using testing::kPlainStyle;
using testing::kRedStyle;
using testing::RecordingClipboard;
using testing::Runs;
using testing::StyledRun;

constexpr LogStyle kBlueStyle{kBlue, false, false};
constexpr LogStyle kBlueBold{kBlue, true, false};
constexpr LogStyle kGreenStyle{kCorrectionGreen, false, false};
constexpr LogStyle kGreenBold{kCorrectionGreen, true, false};

class ActivityLogModelTest : public ::testing::Test {
 protected:
  RecordingClipboard clipboard;
  ActivityLogModel log{clipboard};
};

TEST(ActivityLogModel, EachKindWritesAWholeLineInItsStyle) {
  const struct {
    LogKind kind;
    LogStyle style;
  } cases[] = {
      {LogKind::kPlain, kPlainStyle},
      {LogKind::kError, kRedStyle},
      {LogKind::kNotice, kOliveStyle},
      {LogKind::kHeader, kHeaderStyle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    RecordingClipboard clipboard;
    ActivityLogModel log(clipboard);
    log.WriteLog("abc", c.kind);
    EXPECT_EQ(log.Text(), "abc\r\n");
    EXPECT_EQ(Runs(log), (std::vector<StyledRun>{{"abc\r\n", c.style}}));
    EXPECT_EQ(log.SelStart(), 5);
    EXPECT_EQ(log.SelLength(), 0);
    EXPECT_EQ(log.LineCount(), 2);
  }
}

TEST_F(ActivityLogModelTest, NoLineTakesTheStyleOfTheLineBefore) {
  log.WriteLog("err", LogKind::kError);
  log.WriteLog("ok", LogKind::kPlain);
  log.WriteLog("due", LogKind::kNotice);
  log.WriteLog("LI=0", LogKind::kHeader);
  log.WriteLog("after", LogKind::kPlain);
  log.WriteLog("two\r\nlines", LogKind::kError);
  EXPECT_EQ(Runs(log), (std::vector<StyledRun>{{"err\r\n", kRedStyle},
                                               {"ok\r\n", kPlainStyle},
                                               {"due\r\n", kOliveStyle},
                                               {"LI=0\r\n", kHeaderStyle},
                                               {"after\r\n", kPlainStyle},
                                               {"two\r\nlines\r\n", kRedStyle}}));
  EXPECT_EQ(log.LineCount(), 8);
}

TEST_F(ActivityLogModelTest, AnUnknownKindKeepsTheStyleAtTheEnd) {
  log.WriteLog("err", LogKind::kError);
  log.WriteLog("odd", static_cast<LogKind>(7));
  EXPECT_EQ(Runs(log), (std::vector<StyledRun>{{"err\r\nodd\r\n", kRedStyle}}));
}

TEST_F(ActivityLogModelTest, CorrectionPiecesAfterTheHeaderLineAreNotUnderlined) {
  log.WriteLog("LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20", LogKind::kHeader);
  log.WriteLog("応答時間=0.5秒 (OK)", LogKind::kPlain);
  WriteCorrectionEntry(log, kEntryWithOffset, EntryOutcome::kSet);
  log.WriteLog("5分後に調整します - 12:00", LogKind::kNotice);

  EXPECT_EQ(Runs(log), (std::vector<StyledRun>{{"LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20\r\n", kHeaderStyle},
                                               {"応答時間=0.5秒 (OK)\r\n", kPlainStyle},
                                               {"SystemTime=", kBlueStyle},
                                               {"1.25", kBlueBold},
                                               {" Offset=", kBlueStyle},
                                               {"＋5秒\r\n", kBlueBold},
                                               {"[6.25秒", kGreenBold},
                                               {"]", kGreenStyle},
                                               {"遅れています (OK)\r\n", kPlainStyle},
                                               {"5分後に調整します - 12:00\r\n", kOliveStyle}}));
  EXPECT_EQ(log.SelStart(), log.Length());
}

TEST_F(ActivityLogModelTest, PlacingTheCaretTakesTheStyleOfTheCharacterBeforeIt) {
  log.SetSelColor(kRed);
  log.InsertText("a");
  log.SetSelColor(kBlue);
  log.SetSelBold(true);
  log.InsertText("b");
  const struct {
    std::int64_t position;
    std::int64_t caret;
    LogStyle style;
  } cases[] = {{0, 0, kPlainStyle}, {1, 1, kRedStyle}, {2, 2, kBlueBold}, {99, 2, kBlueBold}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    log.SetSelStart(c.position);
    EXPECT_EQ(log.SelStart(), c.caret);
    EXPECT_EQ(log.InsertionStyle(), c.style);
  }

  // Text inserted in the middle takes the style before it; an attribute set
  // with nothing selected changes no character and holds for every insertion.
  log.SetSelStart(1);
  log.InsertText("x");
  log.SetSelUnderline(true);
  log.InsertText("y");
  log.InsertText("z");
  EXPECT_EQ(Runs(log),
            (std::vector<StyledRun>{{"ax", kRedStyle}, {"yz", {kRed, false, true}}, {"b", kBlueBold}}));
  EXPECT_EQ(log.SelStart(), 4);
}

TEST_F(ActivityLogModelTest, TextAndPositionsCountUtf16Units) {
  const struct {
    const char* text;
    const char* shown;
    std::int64_t length;
  } cases[] = {
      {"受信ﾊﾟｹｯﾄ数", "受信ﾊﾟｹｯﾄ数\r\n", 10},
      {"±0 ＋ － ～", "±0 ＋ － ～\r\n", 10},
      {"𠮷", "𠮷\r\n", 4},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b\r\n",
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    RecordingClipboard clipboard;
    ActivityLogModel log(clipboard);
    log.WriteLog(c.text, LogKind::kPlain);
    EXPECT_EQ(log.Text(), c.shown);
    EXPECT_EQ(log.Length(), c.length);
    EXPECT_EQ(log.SelStart(), c.length);
  }
}

// Edits anywhere keep the line bookkeeping right, CR LF pairs made or broken
// across the edge of an edit included.
TEST(ActivityLogModel, EditsKeepLinesInStepWithTheText) {
  const struct {
    const char* before;
    std::int64_t start;
    std::int64_t length;
    const char* replacement;
    const char* after;
    std::int64_t lines;
  } cases[] = {
      {"ab\r\ncd", 2, 2, "", "abcd", 1},
      {"ab\r\ncd", 3, 0, "x", "ab\rx\ncd", 1},
      {"ab\r", 3, 0, "\ncd", "ab\r\ncd", 2},
      {"ab\r\n", 3, 1, "", "ab\r", 1},
      {"ab\r\n", 2, 2, "\r\n\r\n", "ab\r\n\r\n", 3},
      {"abcd", 1, 2, "\r\n", "a\r\nd", 2},
      {"a\r\r\n", 2, 0, "\n", "a\r\n\r\n", 3},
      {"ab\r\ncd\r\nef", 0, 1, "", "b\r\ncd\r\nef", 3},
      {"ab\r\ncd\r\nef", 0, 3, "", "\ncd\r\nef", 2},
      {"ab\r\ncd\r\nef", 0, 8, "", "ef", 1},
      {"ab\r\ncd\r\nef", 0, 10, "", "", 1},
      {"ab\r\ncd\r\nef", 4, 4, "", "ab\r\nef", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + std::string(" -> ") + c.after);
    RecordingClipboard clipboard;
    ActivityLogModel log(clipboard);
    log.InsertText(c.before);
    log.SetSelStart(c.start);
    log.SetSelLength(c.length);
    log.SetSelText(c.replacement);
    EXPECT_EQ(log.Text(), c.after);
    EXPECT_EQ(log.LineCount(), c.lines);
    EXPECT_EQ(log.SelStart(), c.start + static_cast<std::int64_t>(std::string(c.replacement).size()));
    EXPECT_EQ(log.SelLength(), 0);
    testing::ExpectLinesMatchText(log);
  }
}

TEST_F(ActivityLogModelTest, CtrlAAndCtrlCPutThePlainSelectionOnTheClipboard) {
  const struct {
    const char* name;
    std::function<void(ActivityLogModel&)> fill;
    std::vector<int> keys;
    std::vector<std::string> clipboard;
  } cases[] = {
      {"empty log", [](ActivityLogModel&) {}, {kCtrlA, kCtrlC}, {"clear", "text:"}},
      {"nothing selected",
       [](ActivityLogModel& log) { log.WriteLog("err", LogKind::kError); },
       {kCtrlC},
       {"clear", "text:"}},
      {"all",
       [](ActivityLogModel& log) {
         log.WriteLog("err", LogKind::kError);
         log.WriteLog("LI=0", LogKind::kHeader);
       },
       {kCtrlA, kCtrlC},
       {"clear", "text:err\r\nLI=0\r\n"}},
      {"part",
       [](ActivityLogModel& log) {
         log.WriteLog("err", LogKind::kError);
         log.WriteLog("LI=0", LogKind::kHeader);
         log.SetSelStart(1);
         log.SetSelLength(6);
       },
       {kCtrlC},
       {"clear", "text:rr\r\nLI"}},
      {"other keys",
       [](ActivityLogModel& log) { log.WriteLog("err", LogKind::kError); },
       {0x16, 'a', 0x18},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingClipboard clipboard;
    ActivityLogModel log(clipboard);
    c.fill(log);
    const std::string text = log.Text();
    for (const int key : c.keys) log.KeyPress(key);
    EXPECT_EQ(clipboard.calls, c.clipboard);
    EXPECT_EQ(log.Text(), text);
  }

  log.WriteLog("abc", LogKind::kPlain);
  log.KeyPress(kCtrlA);
  EXPECT_EQ(log.SelStart(), 0);
  EXPECT_EQ(log.SelLength(), 5);
  EXPECT_EQ(log.SelText(), "abc\r\n");
}

// A log of 5999 lines, each ended by CR LF: 6000 rows, the last one empty.
class FullActivityLogTest : public ::testing::Test {
 protected:
  void SetUp() override { Refill(); }
  void Refill() {
    log_ = std::make_unique<ActivityLogModel>(clipboard_);
    for (int i = 0; i < 5999; ++i) log_->WriteLog("line " + std::to_string(i), LogKind::kPlain);
    ASSERT_EQ(log_->LineCount(), kMaxLogRows);
    ASSERT_EQ(FirstLine(), "line 0");
  }
  ActivityLogModel& log() { return *log_; }
  std::string FirstLine() const { return log_->TextRange(0, log_->LineStart(1) - 2); }
  std::string Tail(std::size_t count) const {
    const std::string text = log_->Text();
    return text.substr(text.size() - count);
  }

 private:
  RecordingClipboard clipboard_;
  std::unique_ptr<ActivityLogModel> log_;
};

TEST_F(FullActivityLogTest, TheOldestLinesGoWhenTheRowsPassTheLimit) {
  const struct {
    const char* name;
    std::function<void(ActivityLogModel&)> write;
    const char* firstLine;
    std::string tail;
  } cases[] = {
      {"one line", [](ActivityLogModel& log) { log.WriteLog("new", LogKind::kError); }, "line 1",
       "line 5998\r\nnew\r\n"},
      {"one text of three lines",
       [](ActivityLogModel& log) { log.WriteLog("a\r\nb\r\nc", LogKind::kNotice); }, "line 3",
       "line 5998\r\na\r\nb\r\nc\r\n"},
      {"pieces without CR LF",
       [](ActivityLogModel& log) {
         log.InsertText("x");
         log.InsertText("y");
       },
       "line 0", "line 5998\r\nxy"},
      {"a line break in the middle",
       [](ActivityLogModel& log) {
         log.SetSelStart(10);
         log.InsertText("\r\n");
       },
       "li", "line 5998\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Refill();
    c.write(log());
    EXPECT_EQ(FirstLine(), c.firstLine);
    EXPECT_EQ(Tail(c.tail.size()), c.tail);
    EXPECT_EQ(log().LineCount(), kMaxLogRows);
    EXPECT_EQ(log().SelStart(), log().Length());
    testing::ExpectLinesMatchText(log());
  }
}

TEST_F(FullActivityLogTest, AStyledEntryGoesOnInItsStyleAfterATrimWithinIt) {
  log().MoveCaretToEnd();
  log().SetSelColor(kBlue);
  log().SetSelBold(true);
  log().InsertText("＋5秒\r\n");
  ASSERT_EQ(FirstLine(), "line 1");
  log().SetSelColor(kCorrectionGreen);
  log().InsertText("[");
  log().InsertText("\r\n");
  ASSERT_EQ(FirstLine(), "line 2");
  log().InsertText("6.25秒");
  log().SetSelBold(false);
  log().InsertText("]");

  const std::vector<StyledRun> runs = Runs(log());
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[0].text.starts_with("line 2\r\n") && runs[0].text.ends_with("line 5998\r\n"));
  EXPECT_EQ(runs[0].style, kPlainStyle);
  EXPECT_EQ(
      std::vector<StyledRun>(runs.begin() + 1, runs.end()),
      (std::vector<StyledRun>{{"＋5秒\r\n", kBlueBold}, {"[\r\n6.25秒", kGreenBold}, {"]", kGreenStyle}}));
  EXPECT_EQ(log().LineCount(), kMaxLogRows);
}

TEST(CorrectionEntryTest, GoesToTheEndWhereverTheCaretStands) {
  RecordingClipboard clipboard;
  ActivityLogModel log(clipboard);
  log.WriteLog("応答時間=0.5秒 (無視します)", LogKind::kError);
  log.SetSelStart(0);  // the user clicked into the first line
  WriteCorrectionEntry(log, {false, -0.5f, 0, -0.5f}, EntryOutcome::kRefused);
  const std::vector<StyledRun> expected{
      {"[", {kCorrectionGreen, false, false}},
      {"0.50秒", {kCorrectionGreen, true, false}},
      {"]", {kCorrectionGreen, false, false}},
      {"進んでいます", {kBlack, false, false}},
      {" (時刻を設定できません)\r\n", {kRed, false, false}},
  };
  EXPECT_EQ(Runs(log, log.LineStart(1)), expected);
  EXPECT_EQ(testing::TextLines(log).front(), "応答時間=0.5秒 (無視します)");
  EXPECT_EQ(log.SelStart(), log.Length());
}

// The engine's tests read the log from the recording log, which draws lines
// and runs without this model: both must show the same text in the same runs.
TEST(ActivityLogModel, DrawsLinesAndEntriesAsTheRecordingLogDoes) {
  const struct {
    const char* name;
    std::function<void(ActivityLog&)> write;
  } cases[] = {
      {"entry with the offset after a header and a plain line",
       [](ActivityLog& log) {
         log.WriteLog("LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20", LogKind::kHeader);
         log.WriteLog("応答時間=0.5秒 (OK)", LogKind::kPlain);
         WriteCorrectionEntry(log, kEntryWithOffset, EntryOutcome::kSet);
         log.WriteLog("2分後に調整します - 12:00", LogKind::kNotice);
       }},
      {"entry without the offset after an error line",
       [](ActivityLog& log) {
         log.WriteLog("応答時間=0.7秒 (無視します)", LogKind::kError);
         WriteCorrectionEntry(log, {false, 0.0004f, 0, 0.0004f}, EntryOutcome::kIgnored);
       }},
      {"refused entry first in the log",
       [](ActivityLog& log) {
         WriteCorrectionEntry(log, {true, -1.5f, -2, -3.5f}, EntryOutcome::kRefused);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingClipboard clipboard;
    ActivityLogModel model(clipboard);
    testing::RecordingActivityLog recording;
    c.write(model);
    c.write(recording);
    EXPECT_EQ(model.Text(), recording.text());
    EXPECT_EQ(Runs(model), recording.Runs());
  }
}

TEST(ActivityLogModel, WithoutCrLfATrimRemovesOnlyTheFirstCharacter) {
  RecordingClipboard clipboard;
  // As if every character took a row of its own.
  ActivityLogModel log(clipboard, [](const ActivityLogModel& model) { return model.Length(); });
  log.InsertText("b" + std::string(6000, 'a'));
  EXPECT_EQ(log.Text(), std::string(6000, 'a'));
  EXPECT_EQ(log.SelStart(), 6000);
  log.InsertText("cd");
  EXPECT_EQ(log.Text(), std::string(5998, 'a') + "cd");
}

TEST(ActivityLogModel, AFailedRowCountLeavesTheLogUntrimmed) {
  RecordingClipboard clipboard;
  ActivityLogModel log(clipboard, [](const ActivityLogModel&) { return std::optional<std::int64_t>(); });
  for (int i = 0; i < 6001; ++i) log.WriteLog("x", LogKind::kPlain);
  EXPECT_EQ(log.LineCount(), 6002);
}

}  // namespace
}  // namespace tokeiro
