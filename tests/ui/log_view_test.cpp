// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/log_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log_test_support.h"
#include "platform/clock_set_advice.h"
#include "platform/qt/clipboard_qt.h"
#include "ui/activity_log_model.h"
#include "ui/qt/main_window_layout.h"
#include "widgets/twips.h"

namespace tokeiro {
namespace {

using testing::kEntryWithOffset;
using testing::RecordingClipboard;

// The application object lives from the first test that needs it to the end
// of the run, and goes before the library's own statics.
std::unique_ptr<QApplication> application;

QApplication& App() {
  static int argc = 1;
  static char name[] = "tokeiro_log_tests";
  static char* argv[] = {name, nullptr};
  if (!application) application = std::make_unique<QApplication>(argc, argv);
  return *application;
}

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { application.reset(); }
};
[[maybe_unused]] ::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

LogStyle StyleOf(const QTextCharFormat& format) {
  const QColor color = format.foreground().color();
  return LogStyle{static_cast<BgrColor>(color.red() | (color.green() << 8) | (color.blue() << 16)),
                  format.fontWeight() >= QFont::Bold, format.fontUnderline()};
}

// One block for each line, each character shown with its model style; a CR or
// LF on its own shows as a line separator inside its block.
void ExpectViewShowsModel(const LogView& view, const ActivityLogModel& log) {
  const QTextDocument& document = *view.document();
  ASSERT_EQ(document.blockCount(), log.LineCount());
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const std::int64_t line = block.blockNumber();
    const std::int64_t start = log.LineStart(line);
    const std::int64_t end = line + 1 < log.LineCount() ? log.LineStart(line + 1) - 2 : log.Length();
    ASSERT_EQ(block.length() - 1, end - start) << "line " << line;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QString text = fragment.text();
      for (int k = 0; k < text.size(); ++k) {
        const std::int64_t position = start + (fragment.position() - block.position()) + k;
        const char16_t unit = log.CharAt(position);
        const char16_t shown = unit == u'\r' || unit == u'\n' ? 0x2028 : unit;
        ASSERT_EQ(text.at(k).unicode(), shown) << "position " << position;
        ASSERT_EQ(StyleOf(fragment.charFormat()), log.StyleAt(position)) << "position " << position;
      }
    }
  }
}

void ExpectPlainTextIsModelText(const LogView& view, const ActivityLogModel& log) {
  EXPECT_EQ(view.document()->toPlainText(), QString::fromStdString(log.Text()).replace("\r\n", "\n"));
}

void SendKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&widget, &release);
}

class LogViewTest : public ::testing::Test {
 protected:
  QApplication& app = App();
  RecordingClipboard clipboard;
  ActivityLogModel log{clipboard};
  LogView view{log};
};

TEST_F(LogViewTest, ShowsKindsAndStyledPiecesAsTheModelHoldsThem) {
  log.WriteLog("LI=0 Ver=4 ﾓｰﾄﾞ=4 階層=1 Poll=0 精度=-20", LogKind::kHeader);
  log.WriteLog("応答時間=0.5秒 (OK)", LogKind::kPlain);
  WriteCorrectionEntry(log, kEntryWithOffset, EntryOutcome::kSet);
  log.WriteLog("自動的に5秒後に終了します。\r\n次の行", LogKind::kNotice);
  log.WriteLog("通信エラー発生しました。", LogKind::kError);

  ExpectViewShowsModel(view, log);
  ExpectPlainTextIsModelText(view, log);
  const QTextBlock entry = view.document()->findBlockByNumber(2);
  ASSERT_EQ(entry.text(), QStringLiteral("SystemTime=1.25 Offset=＋5秒"));
  QTextCursor cursor(entry);
  cursor.setPosition(entry.position() + 12);  // after "SystemTime=1"
  EXPECT_EQ(StyleOf(cursor.charFormat()), (LogStyle{kBlue, true, false}));
  cursor.setPosition(entry.position() + 1);
  EXPECT_EQ(StyleOf(cursor.charFormat()), (LogStyle{kBlue, false, false}));
  EXPECT_EQ(view.font().pointSizeF(), 11.25);
  EXPECT_EQ(view.lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(LogView, FollowsEditsThatMakeOrBreakCrLfAnywhere) {
  App();
  const struct {
    const char* name;
    std::function<void(ActivityLogModel&)> edit;
  } cases[] = {
      {"CR then LF in the next piece",
       [](ActivityLogModel& log) {
         log.WriteLog("a", LogKind::kError);
         log.InsertText("b\r");
         log.SetSelColor(kBlue);
         log.InsertText("\nc");
       }},
      {"LF removed behind a CR",
       [](ActivityLogModel& log) {
         log.WriteLog("ab", LogKind::kNotice);
         log.SetSelStart(3);
         log.SetSelLength(1);
         log.SetSelText("");
         log.InsertText("x");
       }},
      {"CR LF split in the middle",
       [](ActivityLogModel& log) {
         log.WriteLog("ab", LogKind::kPlain);
         log.WriteLog("cd", LogKind::kError);
         log.SetSelStart(3);
         log.SetSelText("x");
       }},
      {"lines joined in the middle",
       [](ActivityLogModel& log) {
         log.WriteLog("ab", LogKind::kPlain);
         log.WriteLog("cd", LogKind::kHeader);
         log.SetSelStart(2);
         log.SetSelLength(2);
         log.SetSelText("");
       }},
      {"front of the only line",
       [](ActivityLogModel& log) {
         log.InsertText("a\rb\nc");
         log.SetSelStart(0);
         log.SetSelLength(2);
         log.SetSelText("");
       }},
      {"selection restyled",
       [](ActivityLogModel& log) {
         log.WriteLog("abc", LogKind::kPlain);
         log.SetSelStart(1);
         log.SetSelLength(1);
         log.SetSelBold(true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingClipboard clipboard;
    ActivityLogModel log(clipboard);
    LogView view(log);
    c.edit(log);
    ExpectViewShowsModel(view, log);
  }
}

TEST_F(LogViewTest, FollowsTheTrimsOfAFullLog) {
  for (int i = 0; i < 5999; ++i) log.WriteLog("line " + std::to_string(i), LogKind::kPlain);
  ASSERT_EQ(view.document()->blockCount(), 6000);

  log.WriteLog("new", LogKind::kError);
  log.WriteLog("a\r\nb\r\nc", LogKind::kHeader);
  WriteCorrectionEntry(log, kEntryWithOffset, EntryOutcome::kSet);
  log.SetSelColor(kRed);
  log.InsertText("[");
  log.InsertText("\r\n");
  log.InsertText("x");

  EXPECT_EQ(view.document()->firstBlock().text(), QStringLiteral("line 7"));
  EXPECT_EQ(view.document()->blockCount(), 6000);
  ExpectViewShowsModel(view, log);
  ExpectPlainTextIsModelText(view, log);
  EXPECT_EQ(view.textCursor().position(), view.document()->characterCount() - 1);
}

TEST_F(LogViewTest, ScrollsToTheEndAfterEachLine) {
  view.resize(400, 150);
  view.show();
  for (int i = 0; i < 100; ++i) log.WriteLog("line " + std::to_string(i), LogKind::kPlain);
  QApplication::processEvents();
  EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

// The log's face is fixed-width: Latin letters and digits one cell each, kanji
// two, in every kind and in the correction entry's bold pieces. Registered also
// under a Japanese locale, where fontconfig names the fonts in Japanese, and on
// Windows on the windows platform, where Wine's GDI finds "ＭＳ ゴシック".
TEST(LogViewFont, DrawsLettersAndDigitsInOneCellAndKanjiInTwo) {
  App();
#ifdef _WIN32
  // Offscreen, Qt for Windows reads the font files of QT_QPA_FONTDIR itself,
  // past the system's font names and their replacements, with its own hinting.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    GTEST_SKIP() << "offscreen Qt for Windows does not see the system's fonts; run on the windows platform";
  }
#endif
  RecordingClipboard clipboard;
  ActivityLogModel log(clipboard);
  LogView view(log);
  const std::string sample = "iW0漢";
  for (const LogKind kind : {LogKind::kPlain, LogKind::kError, LogKind::kNotice, LogKind::kHeader}) {
    log.WriteLog(sample, kind);
  }
  log.SetSelColor(kBlue);
  log.SetSelBold(true);
  log.InsertText(sample);
  log.SetSelBold(false);
  view.resize(400, 200);
  view.show();
  QApplication::processEvents();
#ifdef _WIN32
  // Japanese Windows has the face under this name; Wine's prefix in the tests
  // maps it onto IPAゴシック.
  EXPECT_EQ(QFontInfo(view.font()).family(), QStringLiteral("ＭＳ ゴシック"));
#endif

  qreal plainCell = 0;
  for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
    SCOPED_TRACE("line " + std::to_string(block.blockNumber()));
    if (block.text().isEmpty()) continue;
    ASSERT_EQ(block.text(), QString::fromStdString(sample));
    ASSERT_GE(block.layout()->lineCount(), 1);
    const QTextLine line = block.layout()->lineAt(0);
    const auto advance = [&](int i) { return line.cursorToX(i + 1) - line.cursorToX(i); };
    const qreal cell = advance(0);
    EXPECT_GT(cell, 0);
    if (plainCell == 0) plainCell = cell;
    // A bold drawn from the regular face (GDI's, as for ＭＳ ゴシック on
    // Windows) widens every glyph by the same pixels, kanji too.
    const qreal widening = cell - plainCell;
    EXPECT_DOUBLE_EQ(advance(1), cell) << "W against i";
    EXPECT_DOUBLE_EQ(advance(2), cell) << "0 against i";
    EXPECT_DOUBLE_EQ(advance(3), 2 * cell - widening) << "kanji against i";
  }
}

// Ctrl+A and Ctrl+C reach the real clipboard; afterwards it holds plain text only.
class LogViewClipboardTest : public ::testing::Test {
 protected:
  LogViewClipboardTest() {
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>old</b>"));
    rich->setText(QStringLiteral("old"));
    QGuiApplication::clipboard()->setMimeData(rich);
  }
  static QStringList Formats() { return QGuiApplication::clipboard()->mimeData()->formats(); }
  static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

  QApplication& app = App();
  QtClipboard clipboard;
  ActivityLogModel log{clipboard};
  LogView view{log};
};

TEST_F(LogViewClipboardTest, CtrlCInAnEmptyLogLeavesTheEmptyText) {
  SendKey(view, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(log.SelLength(), 0);
  SendKey(view, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_EQ(Formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(ClipboardText(), QString());
}

TEST_F(LogViewClipboardTest, CtrlACtrlCCopiesTheWholeLogWithCrLf) {
  log.WriteLog("err", LogKind::kError);
  log.WriteLog("LI=0", LogKind::kHeader);
  SendKey(view, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(log.SelStart(), 0);
  EXPECT_EQ(log.SelLength(), log.Length());
  EXPECT_EQ(view.textCursor().selectionStart(), 0);
  EXPECT_EQ(view.textCursor().selectionEnd(), view.document()->characterCount() - 1);

  SendKey(view, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_EQ(Formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(ClipboardText(), QStringLiteral("err\r\nLI=0\r\n"));

  // The keys reach the control as well: Shift+Left shortens its selection.
  SendKey(view, Qt::Key_Left, Qt::ShiftModifier, QString());
  EXPECT_EQ(log.SelText(), "err\r\nLI=0");
}

TEST_F(LogViewClipboardTest, TheViewsSelectionIsWhatIsCopied) {
  log.WriteLog("first", LogKind::kError);
  log.WriteLog("second", LogKind::kPlain);
  log.WriteLog("third", LogKind::kNotice);
  // As a mouse drag from "rst" to "th" would select, backwards.
  QTextCursor drag(view.document());
  drag.setPosition(view.document()->findBlockByNumber(2).position() + 2);
  drag.setPosition(2, QTextCursor::KeepAnchor);
  view.setTextCursor(drag);
  EXPECT_EQ(log.SelStart(), 2);
  EXPECT_EQ(log.SelText(), "rst\r\nsecond\r\nth");

  SendKey(view, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_EQ(Formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(ClipboardText(), QStringLiteral("rst\r\nsecond\r\nth"));

  // The view's own copy, as from its context menu, is plain text as well.
  QGuiApplication::clipboard()->clear();
  view.copy();
  EXPECT_EQ(Formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(ClipboardText(), QStringLiteral("rst\r\nsecond\r\nth"));

  // The next line places the caret at the end again.
  log.WriteLog("fourth", LogKind::kPlain);
  EXPECT_FALSE(view.textCursor().hasSelection());
  EXPECT_EQ(view.textCursor().position(), view.document()->characterCount() - 1);
}

TEST(LogView, OutlivesItsModel) {
  App();
  RecordingClipboard clipboard;
  auto log = std::make_unique<ActivityLogModel>(clipboard);
  LogView view(*log);
  log->WriteLog("abc", LogKind::kPlain);
  log.reset();
  SendKey(view, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  SendKey(view, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_TRUE(clipboard.calls.empty());
  EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("abc\n"));
}

// Windows' advice after a refused set, line by line within the log's width as
// the main window places it (at 96 dpi), also with the vertical scroll bar of a
// full log: no line needs the horizontal scroll bar, which the same words on
// one line do.
TEST(LogViewFont, TheClockSetAdviceFitsTheLogsWidth) {
  App();
#ifdef _WIN32
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    GTEST_SKIP() << "offscreen Qt for Windows does not see the system's fonts; run on the windows platform";
  }
#endif
  const std::string advice = WindowsClockSetAdvice(kWin32PrivilegeNotHeld);
  ASSERT_NE(advice.find('\n'), std::string::npos);
  const ControlPlacement* placement = nullptr;
  for (const ControlPlacement& control : kMainWindowLayout) {
    if (std::string_view(control.name) == "txtLog") placement = &control;
  }
  ASSERT_NE(placement, nullptr);
  constexpr double kTwipsPerPixel = 15;  // 96 dpi
  const QSize size(TwipsToPixels(placement->width, kTwipsPerPixel),
                   TwipsToPixels(placement->height, kTwipsPerPixel));

  const auto widest = [&](const std::vector<std::string>& lines) {
    RecordingClipboard clipboard;
    ActivityLogModel log(clipboard);
    LogView view(log);
    view.resize(size);
    view.show();
    for (int i = 0; i < 40; ++i) log.WriteLog("line " + std::to_string(i), LogKind::kPlain);
    for (const std::string& line : lines) log.WriteLog(line, LogKind::kNotice);
    QApplication::processEvents();
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    return view.horizontalScrollBar()->maximum();
  };
  std::vector<std::string> lines;
  std::string oneLine;
  for (std::size_t start = 0; start <= advice.size();) {
    const std::size_t end = std::min(advice.find('\n', start), advice.size());
    lines.push_back(advice.substr(start, end - start));
    oneLine += lines.back();
    start = end + 1;
  }
  EXPECT_EQ(widest(lines), 0) << "a line is wider than the log";
  EXPECT_GT(widest({oneLine}), 0) << "the check sees a line too wide";
}

}  // namespace
}  // namespace tokeiro
