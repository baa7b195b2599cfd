// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The program itself on a real display with openbox, seen from outside through
// the X tools: the settings dialog is always on top, so its confirmation boxes
// must belong to it to be seen at all.
namespace tokeiro {
namespace {

QString programPath;  // the program under test, from the command line

// A tool's standard output; empty when it fails or takes longer than 10 s.
QString Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Polls the display: the window manager maps and restacks asynchronously.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(50);
  }
  return true;
}

using WindowId = unsigned long;

std::vector<WindowId> HexIds(const QString& text) {
  std::vector<WindowId> ids;
  static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
  for (const QRegularExpressionMatch& match : hex.globalMatch(text)) {
    ids.push_back(match.captured().toULong(nullptr, 16));
  }
  return ids;
}

// The visible window whose title is exactly `title`.
std::optional<WindowId> FindWindow(const QString& title) {
  const QString found =
      Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), '^' + title + '$'});
  const QStringList ids = found.split('\n', Qt::SkipEmptyParts);
  if (ids.size() != 1) return std::nullopt;
  return ids.front().toULong();
}

QString Id(WindowId id) { return QStringLiteral("0x%1").arg(id, 0, 16); }

// Client windows, bottom to top, as the window manager stacks them.
std::vector<WindowId> Stacking() {
  return HexIds(
      Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
          .section('#', 1));
}

std::optional<WindowId> TransientFor(WindowId window) {
  const std::vector<WindowId> ids = HexIds(
      Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), Id(window), QStringLiteral("WM_TRANSIENT_FOR")})
          .section('#', 1));
  if (ids.size() != 1) return std::nullopt;
  return ids.front();
}

std::optional<WindowId> ActiveWindow() {
  const QString active = Tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
  if (active.isEmpty()) return std::nullopt;
  return active.toULong();
}

// A managed window: its client area on the screen and the frame around it.
struct Placed {
  QRect client;
  QMargins frame;
  QRect Frame() const { return client.marginsAdded(frame); }
};

std::optional<Placed> Place(WindowId window) {
  const QString info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id(window)});
  if (!info.contains(QStringLiteral("IsViewable"))) return std::nullopt;
  auto field = [&](const char* name) {
    const QRegularExpression line(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
    return line.match(info).captured(1).toInt();
  };
  // Left, right, top, bottom; set by the window manager once it manages the window.
  const QString extents = Tool(QStringLiteral("xprop"),
                               {QStringLiteral("-id"), Id(window), QStringLiteral("_NET_FRAME_EXTENTS")});
  static const QRegularExpression four(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
  const QRegularExpressionMatch frame = four.match(extents);
  if (!frame.hasMatch()) return std::nullopt;
  return Placed{
      QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")),
      QMargins(frame.captured(1).toInt(), frame.captured(3).toInt(), frame.captured(2).toInt(),
               frame.captured(4).toInt())};
}

// openbox's title font and title bar layout, as its configuration gives them
// (openbox's own defaults where it gives none).
struct TitleBar {
  QFont font;
  int elements = 0;  // icon and buttons beside the title
};

TitleBar OpenboxTitleBar() {
  TitleBar bar{QFont(QStringLiteral("sans")), 4};
  bar.font.setPointSizeF(8);
  bar.font.setBold(true);
  QFile file(QDir::homePath() + QStringLiteral("/.config/openbox/rc.xml"));
  if (!file.exists()) file.setFileName(QStringLiteral("/etc/xdg/openbox/rc.xml"));
  if (!file.open(QIODevice::ReadOnly)) return bar;
  QXmlStreamReader xml(&file);
  bool inTitleFont = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QStringLiteral("font")) inTitleFont = false;
    if (!xml.isStartElement()) continue;
    if (xml.name() == QStringLiteral("titleLayout")) {
      bar.elements = static_cast<int>(xml.readElementText().remove('L').size());
    } else if (xml.name() == QStringLiteral("font")) {
      inTitleFont = xml.attributes().value(QStringLiteral("place")) == QStringLiteral("ActiveWindow");
    } else if (inTitleFont && xml.name() == QStringLiteral("name")) {
      bar.font.setFamily(xml.readElementText());
    } else if (inTitleFont && xml.name() == QStringLiteral("size")) {
      bar.font.setPointSizeF(xml.readElementText().toDouble());
    } else if (inTitleFont && xml.name() == QStringLiteral("weight")) {
      bar.font.setBold(xml.readElementText().compare(QStringLiteral("bold"), Qt::CaseInsensitive) == 0);
    }
  }
  return bar;
}

// The frame width, in pixels, below which openbox elides `title`: the title,
// then each icon and button no wider than the title bar is high, and one more
// of those for the padding.
int FrameWidthForTitle(const QString& title, const QMargins& frame) {
  const TitleBar bar = OpenboxTitleBar();
  const int titleBarHeight = frame.top() - frame.bottom();
  return QFontMetrics(bar.font).horizontalAdvance(title) + (bar.elements + 1) * titleBarHeight;
}

// Dialog controls, in twips from the dialog's client area: left, top, width, height.
const QRect kTxtServer(4050 + 180, 180 + 4050, 3645, 435);
const QRect kLblAdd(4050 + 180, 180 + 4560, 1035, 315);
const QRect kLblEdit(4050 + 1485, 180 + 4560, 1035, 315);
const QRect kLblDel(4050 + 2790, 180 + 4560, 1035, 315);
const QRect kLblEnd(2220, 4920, 1275, 315);

class InformationBoxDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(programPath.isEmpty()) << "usage: test PROGRAM";
    ASSERT_TRUE(work_.isValid());
    // A copy, so that the settings files it writes beside itself stay in the scratch directory.
    const QString program = work_.filePath(QStringLiteral("tokeiro"));
    ASSERT_TRUE(QFile::copy(programPath, program));
    // No "基本設定.ini": a first run, which opens the settings dialog at once and does not connect.
    QFile servers(work_.filePath(QStringLiteral("ServerAddr.ini")));
    ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
    servers.write("127.0.0.1:9");
    servers.close();

    QStringList environment{
        QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY"),
        QStringLiteral("HOME=") + work_.path(), QStringLiteral("LANG=C.UTF-8"),
        QStringLiteral("QT_QPA_PLATFORM=xcb"),
        // No time-setting service to reach.
        QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=unix:path=") + work_.path() + QStringLiteral("/no-bus")};
    // A sanitizer build's settings go to the program too, its reports where it may write them.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      QString value = qEnvironmentVariable(name);
      if (value.isEmpty()) continue;
      static const QRegularExpression logPath(QStringLiteral("log_path=([^:]*)"));
      reportsTo_ = logPath.match(value).captured(1);
      value.replace(logPath, QStringLiteral("log_path=") + work_.filePath(QStringLiteral("sanitizer")));
      environment << QString::fromLatin1(name) + '=' + value;
    }
    QStringList command{QStringLiteral("env"), QStringLiteral("-i")};
    command << environment << program;
    if (::geteuid() == 0) {
      // Never as root: an ordinary user cannot set the clock.
      ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                  {QStringLiteral("-R"), QStringLiteral("nobody:"), work_.path()}),
                0);
      command = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + command;
      program_.start(QStringLiteral("runuser"), command);
    } else {
      program_.start(command.takeFirst(), command);
    }
    ASSERT_TRUE(program_.waitForStarted());
    ASSERT_GT(twipsPerPixel_, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
          dialog_ = FindWindow(QStringLiteral("設定"));
          return dialog_ && Place(*dialog_);
        },
        30000))
        << "the settings dialog of the first run did not appear";
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.terminate();
      if (!program_.waitForFinished(10000)) {
        program_.kill();
        program_.waitForFinished();
      }
    }
    const QDir work(work_.path());
    for (const QString& report : work.entryList({QStringLiteral("sanitizer.*")}, QDir::Files)) {
      QFile file(work.filePath(report));
      ADD_FAILURE() << "the program left a sanitizer report:\n"
                    << (file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string());
      if (!reportsTo_.isEmpty())
        QFile::copy(file.fileName(), reportsTo_ + QStringLiteral(".program-") + report);
    }
  }

  // A real click at the centre of a dialog control.
  void Click(const QRect& twips) {
    const std::optional<Placed> dialog = Place(*dialog_);
    ASSERT_TRUE(dialog);
    const QPoint centre =
        dialog->client.topLeft() + QPointF(QRectF(twips).center() / twipsPerPixel_).toPoint();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(centre.x()),
                                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")}),
              0);
  }

  void TypeServer(const QString& text) {
    Click(kTxtServer);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), text}), 0);
  }

  // The box `title` after a click: the dialog's own, on top of everything,
  // centred on the dialog and wide enough for its title; Return closes it.
  void ExpectBoxOverDialog(const QString& title) {
    std::optional<WindowId> box;
    ASSERT_TRUE(WaitUntil([&] {
      box = FindWindow(title);
      return box && Place(*box);
    })) << "no box \""
        << title.toStdString() << "\"";
    const bool onTop = WaitUntil([&] { return !Stacking().empty() && Stacking().back() == *box; }, 5000);
    const std::vector<WindowId> stacking = Stacking();
    std::string order;
    for (WindowId id : stacking)
      order += Id(id).toStdString() + (id == *box ? "(box) " : id == *dialog_ ? "(dialog) " : " ");
    EXPECT_TRUE(onTop) << "stacked bottom to top: " << order;
    EXPECT_EQ(TransientFor(*box), dialog_) << "the box does not belong to the dialog";

    const std::optional<Placed> placed = Place(*box);
    const std::optional<Placed> dialog = Place(*dialog_);
    ASSERT_TRUE(placed && dialog);
    const QPoint offset = placed->Frame().center() - dialog->Frame().center();
    EXPECT_LE(std::abs(offset.x()), 2) << "box frame centre " << offset.x() << " px right of the dialog's";
    EXPECT_LE(std::abs(offset.y()), 2) << "box frame centre " << offset.y() << " px below the dialog's";
    EXPECT_GE(placed->Frame().width(), FrameWidthForTitle(title, placed->frame))
        << "the title bar elides \"" << title.toStdString() << "\"";

    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == box; }, 5000)) << "the box never got the focus";
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}),
              0);
    ASSERT_TRUE(WaitUntil([&] { return !FindWindow(title); })) << "OK did not close the box";
  }

  QTemporaryDir work_;
  QString reportsTo_;  // where the suite keeps sanitizer reports, if anywhere
  QProcess program_;
  std::optional<WindowId> dialog_;
  const double twipsPerPixel_ = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
};

TEST_F(InformationBoxDisplayTest, AddEditAndDeleteShowTheirBoxesOverTheDialogWhichAnswersAfterEach) {
  ASSERT_NO_FATAL_FAILURE(TypeServer(QStringLiteral("ntp-a.example")));
  ASSERT_NO_FATAL_FAILURE(Click(kLblAdd));
  ASSERT_NO_FATAL_FAILURE(ExpectBoxOverDialog(QStringLiteral("NTPサーバのアドレス追加")));

  // The dialog answers again: the added entry is selected, and is replaced.
  ASSERT_NO_FATAL_FAILURE(TypeServer(QStringLiteral("ntp-b.example")));
  ASSERT_NO_FATAL_FAILURE(Click(kLblEdit));
  ASSERT_NO_FATAL_FAILURE(ExpectBoxOverDialog(QStringLiteral("NTPサーバのアドレス編集")));

  ASSERT_NO_FATAL_FAILURE(Click(kLblDel));
  ASSERT_NO_FATAL_FAILURE(ExpectBoxOverDialog(QStringLiteral("NTPサーバのアドレス削除")));

  ASSERT_NO_FATAL_FAILURE(Click(kLblEnd));
  EXPECT_TRUE(WaitUntil([&] { return !FindWindow(QStringLiteral("設定")); }))
      << "キャンセル did not close the dialog";
}

}  // namespace
}  // namespace tokeiro

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) tokeiro::programPath = QString::fromLocal8Bit(argv[1]);
  return RUN_ALL_TESTS();
}
