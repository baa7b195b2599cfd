// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QWindow>
#include <optional>
#include <string>
#include <vector>

#include "settings/qt/frm_set.h"
#include "ui/display_probe.h"
#include "ui/window_rig.h"

// Runs on a real display with openbox: where the window manager puts the main
// window's frame, and which functions it gives the two windows.
namespace tokeiro::window_test {
namespace {

struct StoredPoint {
  int leftTwips;
  int topTwips;
  QPoint framePixels;  // at 96 dpi, 15 twips a pixel
};

void PrintTo(const StoredPoint& point, std::ostream* os) {
  *os << "横位置 " << point.leftTwips << ", 縦位置 " << point.topTwips << " twips";
}

class FramePlacementTest : public MainWindowTest, public ::testing::WithParamInterface<StoredPoint> {};

// The stored point is the frame's, title bar included, on every start: the
// window manager frames the window some time after it is shown, and whatever
// the order in which it and the program see that happen, the frame must end
// there.
TEST_P(FramePlacementTest, TheFrameStartsAtTheStoredPoint) {
  const StoredPoint point = GetParam();
  Seed("横位置", std::to_string(point.leftTwips));
  Seed("縦位置", std::to_string(point.topTwips));
  RootEvents rootEvents;
  ASSERT_TRUE(rootEvents.Start()) << "xev does not report the root window's events";
  Start();
  const WId client = window_->winId();
  ASSERT_TRUE(WaitUntil([&] { return IsViewable(client) && FrameExtents(client).size() == 4; }))
      << "the window manager did not frame the window";
  const auto frameAt = [&] { return ScreenTopLeft(FrameOf(client)); };
  WaitUntil([&] { return frameAt() == point.framePixels; }, 3000);  // ms
  RunEventsFor(300);                                                // ms: a late move would have come by now

  EXPECT_EQ(frameAt(), point.framePixels) << "the frame, title bar included";
  // Not moved there after a start above the screen: the frame never stood
  // anywhere else.
  const std::optional<WId> frame = rootEvents.ParentGivenTo(client);
  ASSERT_TRUE(frame.has_value()) << "xev saw no frame";
  EXPECT_EQ(*frame, FrameOf(client));
  int placed = 0;
  for (const QRect& geometry : rootEvents.ConfiguredTo(*frame)) {
    if (geometry.width() <= 1) continue;  // openbox's 1x1 frame, before it knows the client's size
    ++placed;
    EXPECT_EQ(geometry.topLeft(), point.framePixels) << "the frame stood elsewhere first";
  }
  EXPECT_GT(placed, 0);
  const std::vector<long long> extents = FrameExtents(client);
  ASSERT_EQ(extents.size(), 4U);
  EXPECT_GT(extents[2], 0) << "a title bar";
  const auto clientAt = ScreenTopLeft(client);
  ASSERT_TRUE(clientAt.has_value());
  EXPECT_EQ(*clientAt - QPoint(static_cast<int>(extents[0]), static_cast<int>(extents[2])), point.framePixels)
      << "_NET_FRAME_EXTENTS and the frame agree";
  EXPECT_EQ(window_->pos(), point.framePixels) << "what the program saves at the end";
  EXPECT_EQ(window_->windowHandle()->framePosition(), point.framePixels);
}

std::vector<StoredPoint> Starts() {
  std::vector<StoredPoint> starts(20, StoredPoint{0, 0, QPoint(0, 0)});
  for (int i = 0; i < 4; ++i) starts.push_back(StoredPoint{3000, 1500, QPoint(200, 100)});
  return starts;
}
INSTANTIATE_TEST_SUITE_P(Starts, FramePlacementTest, ::testing::ValuesIn(Starts()));

// _MOTIF_WM_HINTS, as Qt writes them from the window flags.
constexpr long long kMwmHintsFunctions = 1 << 0;
constexpr long long kMwmHintsDecorations = 1 << 1;
constexpr long long kMwmAll = 1 << 0;  // in both fields
constexpr long long kMwmFuncMinimize = 1 << 3;
constexpr long long kMwmFuncMaximize = 1 << 4;
constexpr long long kMwmFuncClose = 1 << 5;
constexpr long long kMwmDecorTitle = 1 << 3;
constexpr long long kMwmDecorMinimize = 1 << 5;
constexpr long long kMwmDecorMaximize = 1 << 6;

// A fixed size, as the window manager reads it: equal minimum and maximum.
bool FixedSizeHints(WId window) {
  const QString hints = XProp(window, "WM_NORMAL_HINTS");
  const QRegularExpression minimum(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
  const QRegularExpression maximum(QStringLiteral("maximum size: (\\d+) by (\\d+)"));
  const QRegularExpressionMatch low = minimum.match(hints);
  const QRegularExpressionMatch high = maximum.match(hints);
  return low.hasMatch() && high.hasMatch() && low.captured(1) == high.captured(1) &&
         low.captured(2) == high.captured(2);
}

class WindowFunctionsTest : public MainWindowTest {
 protected:
  // The main window shown with the settings dialog opened from it, as the
  // user opens it; both framed by the window manager.
  frmSet* StartWithDialog() {
    Seed("常駐", "しない");
    Start();
    window_->SettingsCommand();
    frmSet* dialog = window_->findChild<frmSet*>();
    if (dialog == nullptr) return nullptr;
    const bool framed = WaitUntil([&] {
      return IsViewable(window_->winId()) && IsViewable(dialog->winId()) &&
             FrameExtents(window_->winId()).size() == 4 && FrameExtents(dialog->winId()).size() == 4;
    });
    return framed ? dialog : nullptr;
  }
  static bool WmState(WId window, const char* state) {
    return XProp(window, "WM_STATE").contains(QString::fromLatin1(state));
  }
};

// The main window: a minimise button and a close box, no maximise button, a
// fixed size. The dialog: a close box only, a fixed size. Openbox takes
// minimise and maximise from the window type and the size hints alone, so
// _NET_WM_ALLOWED_ACTIONS is checked for what it derives from them; it offers
// minimise to every dialog whatever its hints say.
TEST_F(WindowFunctionsTest, EachWindowGetsItsButtonsFromTheWindowManager) {
  frmSet* dialog = StartWithDialog();
  ASSERT_NE(dialog, nullptr) << "the dialog was not shown and framed";
  struct Expected {
    const char* name;
    WId window;
    bool minimise;
  };
  for (const Expected& expected : {Expected{"main window", window_->winId(), true},
                                   Expected{"settings dialog", dialog->winId(), false}}) {
    SCOPED_TRACE(expected.name);
    const std::vector<long long> mwm = XPropNumbers(expected.window, "_MOTIF_WM_HINTS");
    ASSERT_GE(mwm.size(), 3U) << "no _MOTIF_WM_HINTS";
    const long long flags = mwm[0];
    const long long functions = mwm[1];
    const long long decorations = mwm[2];
    EXPECT_EQ(flags & (kMwmHintsFunctions | kMwmHintsDecorations), kMwmHintsFunctions | kMwmHintsDecorations);
    EXPECT_EQ(functions & kMwmAll, 0);
    EXPECT_EQ(decorations & kMwmAll, 0);
    EXPECT_NE(functions & kMwmFuncClose, 0);
    EXPECT_NE(decorations & kMwmDecorTitle, 0);
    EXPECT_EQ(functions & kMwmFuncMaximize, 0);
    EXPECT_EQ(decorations & kMwmDecorMaximize, 0);
    EXPECT_EQ((functions & kMwmFuncMinimize) != 0, expected.minimise);
    EXPECT_EQ((decorations & kMwmDecorMinimize) != 0, expected.minimise);
    EXPECT_TRUE(FixedSizeHints(expected.window)) << XProp(expected.window, "WM_NORMAL_HINTS").toStdString();

    const QStringList actions = XPropList(expected.window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")));
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")));
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")));
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")));
    if (expected.minimise) {
      EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")));
    }
  }
  EXPECT_TRUE(XPropList(dialog->winId(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
}

// Openbox minimises a transient window's owner with it. The dialog must take
// only itself, and the settings command brings it back.
TEST_F(WindowFunctionsTest, MinimisingTheDialogLeavesTheMainWindowAlone) {
  frmSet* dialog = StartWithDialog();
  ASSERT_NE(dialog, nullptr) << "the dialog was not shown and framed";
  const WId dialogWindow = dialog->winId();
  dialog->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return WmState(dialogWindow, "Iconic"); })) << "the dialog was not minimised";
  RunEventsFor(300);  // ms: the main window's state change, if any, has come by now

  EXPECT_TRUE(WmState(window_->winId(), "Normal")) << XProp(window_->winId(), "WM_STATE").toStdString();
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(LogText(), "");

  window_->SettingsCommand();
  EXPECT_TRUE(WaitUntil([&] { return WmState(dialogWindow, "Normal"); })) << "the dialog was not shown again";
  EXPECT_EQ(window_->findChild<frmSet*>(), dialog);
}

}  // namespace
}  // namespace tokeiro::window_test
