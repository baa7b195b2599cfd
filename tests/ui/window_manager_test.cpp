#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <string>
#include <vector>

#include "ui/display_probe.h"
#include "ui/window_rig.h"

// Runs on a real display with openbox: where the window manager puts the main
// window's frame.
namespace tokeiro::window_test {
namespace {

struct StoredPoint {
  int leftTwips;
  int topTwips;
  QPoint framePixels;  // at 96 dpi, 15 twips a pixel
};

class FramePlacementTest : public MainWindowTest, public ::testing::WithParamInterface<StoredPoint> {};

// The stored point is the frame's, title bar included, on every start: the
// window manager frames the window some time after it is shown, and whatever
// the order in which it and the program see that happen, the frame must end
// there.
TEST_P(FramePlacementTest, TheFrameStartsAtTheStoredPoint) {
  const StoredPoint point = GetParam();
  Seed("横位置", std::to_string(point.leftTwips));
  Seed("縦位置", std::to_string(point.topTwips));
  Start();
  const WId client = window_->winId();
  ASSERT_TRUE(WaitUntil([&] { return IsViewable(client) && FrameExtents(client).size() == 4; }))
      << "the window manager did not frame the window";
  const auto frameAt = [&] { return ScreenTopLeft(FrameOf(client)); };
  WaitUntil([&] { return frameAt() == point.framePixels; }, 3000);  // ms
  RunEventsFor(300);                                                // ms: a late move would have come by now

  EXPECT_EQ(frameAt(), point.framePixels) << "the frame, title bar included";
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

}  // namespace
}  // namespace tokeiro::window_test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
