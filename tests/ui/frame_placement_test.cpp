// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "ui/frame_placement.h"

namespace tokeiro {
namespace {

using Step = FramePlacement::Step;

constexpr ScreenPoint kStored{0, 0};
constexpr FrameReport kUnframed{false, {0, 0}};
constexpr FrameReport kAtStored{true, {0, 0}};
constexpr FrameReport kAboveScreen{true, {-1, -20}};  // the client area at the stored point
constexpr FrameReport kElsewhere{true, {40, 30}};
constexpr FrameReport kFurther{true, {80, 60}};

// What the window system reports after each change, and what is done about it.
TEST(FramePlacement, MovesTheFrameToTheStoredPointOnceFramed) {
  struct Case {
    const char* name;
    std::vector<FrameReport> reports;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"framed at the point at once; later moves are the user's",
       {kAtStored, kElsewhere},
       {Step::kDone, Step::kDone}},
      {"nothing to judge before the window manager frames the window",
       {kUnframed, kUnframed, kAtStored},
       {Step::kWait, Step::kWait, Step::kDone}},
      {"framed with the title bar above the screen: moved, then seen in place",
       {kAboveScreen, kAtStored},
       {Step::kMove, Step::kDone}},
      {"reports from before the move was answered ask for no second move",
       {kAboveScreen, kAboveScreen, kAboveScreen, kAtStored},
       {Step::kMove, Step::kWait, Step::kWait, Step::kDone}},
      {"a window manager that keeps its own place is asked twice, then left alone",
       {kAboveScreen, kElsewhere, kFurther, kAboveScreen},
       {Step::kMove, Step::kMove, Step::kDone, Step::kDone}},
      {"hidden again before the move was answered: wait",
       {kElsewhere, kUnframed, kAtStored},
       {Step::kMove, Step::kWait, Step::kDone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramePlacement placement(kStored);
    ASSERT_EQ(c.reports.size(), c.steps.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_EQ(placement.OnReport(c.reports[i]), c.steps[i]) << "report " << i;
    }
    EXPECT_EQ(placement.done(), c.steps.back() == Step::kDone);
  }
}

TEST(FramePlacement, AnyStoredPoint) {
  FramePlacement placement(ScreenPoint{200, 100});
  EXPECT_EQ(placement.OnReport({true, {0, 0}}), Step::kMove);
  EXPECT_EQ(placement.stored(), (ScreenPoint{200, 100}));
  EXPECT_EQ(placement.OnReport({true, {200, 100}}), Step::kDone);
}

// 800x600 with a 30 px panel at the bottom, and a second screen to its right.
constexpr ScreenRect kSmall{0, 0, 800, 570};
constexpr ScreenRect kRight{800, 0, 1280, 1024};
constexpr FrameShape kFrame{400, 300, 25};  // the title bar 25 px high

// Where the frame goes for a stored point, pixels.
TEST(ReachableFramePoint, KeepsAReachableTitleBarAndOtherwiseMovesTheFrameOnScreen) {
  struct Case {
    const char* name;
    ScreenPoint stored;
    std::vector<ScreenRect> areas;
    ScreenPoint expected;
  };
  const Case cases[] = {
      {"on the screen", {200, 100}, {kSmall}, {200, 100}},
      {"at the top-left corner", {0, 0}, {kSmall}, {0, 0}},
      {"partly off the left edge, 100 px of the title bar left", {-300, 50}, {kSmall}, {-300, 50}},
      {"partly off the right edge, 100 px of the title bar left", {700, 50}, {kSmall}, {700, 50}},
      {"the title bar just above the panel", {100, 545}, {kSmall}, {100, 545}},
      {"99 px of the title bar on the left", {-301, 50}, {kSmall}, {0, 50}},
      {"99 px of the title bar on the right", {701, 50}, {kSmall}, {400, 50}},
      {"one pixel of the title bar above the screen", {100, -1}, {kSmall}, {100, 0}},
      {"one pixel of the title bar on the panel", {100, 546}, {kSmall}, {100, 270}},
      {"far above and to the left", {-200, -200}, {kSmall}, {0, 0}},
      {"beyond the right and the bottom", {4500, 3000}, {kSmall}, {400, 270}},
      {"the ends of the int range", {-2147483647 - 1, 2147483647}, {kSmall}, {0, 270}},
      {"on the second screen", {1500, 700}, {kSmall, kRight}, {1500, 700}},
      {"across both screens", {700, 100}, {kSmall, kRight}, {700, 100}},
      {"below the small screen, 50 px of the title bar on the tall one: into that",
       {450, 800},
       {kSmall, kRight},
       {800, 724}},
      {"below the small screen, nearer to it than to the tall one", {100, 700}, {kSmall, kRight}, {100, 270}},
      {"beyond the second screen's right edge", {2500, 100}, {kSmall, kRight}, {1680, 100}},
      {"100 px of the title bar on the tall screen, below the small one",
       {500, 800},
       {kSmall, kRight},
       {500, 800}},
      {"the second screen gone", {1500, 700}, {kSmall}, {400, 270}},
      {"a frame larger than the screen: its top-left corner on it",
       {-50, -50},
       {ScreenRect{0, 0, 300, 200}},
       {0, 0}},
      {"no screen known", {-3000, -3000}, {}, {-3000, -3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReachableFramePoint(c.stored, kFrame, c.areas), c.expected);
  }
}

// A frame narrower than 100 px needs its whole title bar on the screen.
TEST(ReachableFramePoint, ANarrowFrameNeedsItsWholeTitleBar) {
  constexpr FrameShape narrow{60, 80, 20};
  EXPECT_EQ(ReachableFramePoint({0, 10}, narrow, {kSmall}), (ScreenPoint{0, 10}));
  EXPECT_EQ(ReachableFramePoint({-1, 10}, narrow, {kSmall}), (ScreenPoint{0, 10}));
  EXPECT_EQ(ReachableFramePoint({741, 10}, narrow, {kSmall}), (ScreenPoint{740, 10}));
}

}  // namespace
}  // namespace tokeiro
