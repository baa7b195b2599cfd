// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "ui/display_probe.h"
#include "ui/window_rig.h"

// Runs on a 1824x768 display with openbox: where the main window's title bar
// lands for a stored position, on two screens and after the second is gone.
namespace tokeiro::window_test {
namespace {

constexpr int kTwipsPerPixel = 15;  // at 96 dpi
const QRect kLeftScreen(0, 0, 1024, 768);
const QRect kRightScreen(1024, 0, 800, 600);

bool SetMonitors(bool withRight) {
  // The left one takes the display's output, so that it is a screen of its
  // own and not the whole display.
  RunTool(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("left"),
                                     QStringLiteral("1024/271x768/203+0+0"), QStringLiteral("screen")});
  if (withRight) {
    RunTool(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("right"),
                                       QStringLiteral("800/211x600/158+1024+0"), QStringLiteral("none")});
  } else {
    RunTool(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("right")});
  }
  const int screens = withRight ? 2 : 1;
  return WaitUntil([&] {
    return QGuiApplication::screens().size() == screens &&
           QGuiApplication::primaryScreen()->geometry() == kLeftScreen;
  });
}

// Where the frame should stand, from its size once framed.
using Expected = QPoint (*)(QSize frame);

struct Case {
  const char* name;
  QPoint stored;  // the frame's top-left corner, pixels
  Expected expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

QPoint Stays200x100(QSize) { return {200, 100}; }
QPoint StaysPartlyLeft(QSize) { return {-300, 50}; }
QPoint StaysOnTheSecond(QSize) { return {1200, 100}; }
QPoint TopLeftCorner(QSize) { return {0, 0}; }
QPoint SecondScreensBottomRight(QSize frame) {
  return {kRightScreen.right() + 1 - frame.width(), kRightScreen.bottom() + 1 - frame.height()};
}
QPoint OnTheSecondAboveItsBottom(QSize frame) { return {1300, kRightScreen.bottom() + 1 - frame.height()}; }
QPoint FirstScreensRightEdge(QSize frame) { return {kLeftScreen.right() + 1 - frame.width(), 100}; }
QPoint FirstScreensBottomRight(QSize frame) {
  return {kLeftScreen.right() + 1 - frame.width(), kLeftScreen.bottom() + 1 - frame.height()};
}

class ScreenLayoutTest : public MainWindowTest {
 protected:
  // Starts the window from `c.stored`, checks where openbox shows the frame,
  // then closes it and checks that the position saved is where it stood.
  void Check(const Case& c) {
    Seed("常駐", "しない");
    Seed("横位置", std::to_string(c.stored.x() * kTwipsPerPixel));
    Seed("縦位置", std::to_string(c.stored.y() * kTwipsPerPixel));
    Start();
    const WId client = window_->winId();
    // ms: a loaded machine may keep openbox busy with the screen change for seconds.
    ASSERT_TRUE(WaitUntil([&] { return IsViewable(client) && FrameExtents(client).size() == 4; }, 20000))
        << "the window manager did not frame the window";
    const WId frame = FrameOf(client);
    const auto frameSize = [&] {
      const QString info =
          RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), WindowArgument(frame)});
      return QSize(static_cast<int>(XWinInfoNumber(info, QStringLiteral("Width")).value_or(0)),
                   static_cast<int>(XWinInfoNumber(info, QStringLiteral("Height")).value_or(0)));
    };
    const QPoint expected = c.expected(frameSize());
    WaitUntil([&] { return ScreenTopLeft(frame) == expected; }, 3000);  // ms
    RunEventsFor(300);  // ms: a late move would have come by now
    EXPECT_EQ(ScreenTopLeft(frame), expected) << "the frame, title bar included";
    window_->close();
    window_.reset();
    EXPECT_EQ(ReadIniValue("Client", "横位置", "", SettingsFile()),
              std::to_string(expected.x() * kTwipsPerPixel));
    EXPECT_EQ(ReadIniValue("Client", "縦位置", "", SettingsFile()),
              std::to_string(expected.y() * kTwipsPerPixel));
  }
};

class TwoScreensTest : public ScreenLayoutTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(SetMonitors(true)) << "Qt does not see the two screens"; }
};

TEST_P(TwoScreensTest, TheTitleBarLandsWhereItCanBeReached) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Stored, TwoScreensTest,
    ::testing::Values(
        Case{"on the first screen", {200, 100}, Stays200x100},
        Case{"partly off the left edge, the title bar reachable", {-300, 50}, StaysPartlyLeft},
        Case{"above and left of every screen", {-200, -200}, TopLeftCorner},
        Case{"on the second screen", {1200, 100}, StaysOnTheSecond},
        Case{"beyond the second screen's right and bottom", {3000, 2000}, SecondScreensBottomRight},
        Case{"below the second screen", {1300, 700}, OnTheSecondAboveItsBottom}));

class OneScreenTest : public ScreenLayoutTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(SetMonitors(false)) << "Qt still sees the second screen"; }
};

TEST_P(OneScreenTest, TheTitleBarLandsWhereItCanBeReached) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Stored, OneScreenTest,
    ::testing::Values(Case{"on the screen", {200, 100}, Stays200x100},
                      Case{"on the screen that is gone", {1200, 100}, FirstScreensRightEdge},
                      Case{"beyond the right and bottom", {4500, 3000}, FirstScreensBottomRight}));

}  // namespace
}  // namespace tokeiro::window_test
