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

}  // namespace
}  // namespace tokeiro
