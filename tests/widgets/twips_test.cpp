// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/twips.h"

#include <gtest/gtest.h>

#include <limits>

namespace tokeiro {
namespace {

constexpr int kLowest = std::numeric_limits<int>::min();
constexpr int kHighest = std::numeric_limits<int>::max();

TEST(Twips, ConversionsRoundHalvesAwayFromZeroAndClampInsteadOfWrapping) {
  struct Case {
    int from;
    int expected;
    double twipsPerPixel;
  };
  const Case toPixels[] = {
      {0, 0, 15},
      {855, 57, 15},
      {7, 0, 15},
      {8, 1, 15},
      {-8, -1, 15},
      {1440, 144, 10},  // 144 dpi
      {kLowest, -143165577, 15},
      {kHighest, 143165576, 15},
      {kLowest, kLowest, 0.5},  // 2880 dpi
      {kHighest, kHighest, 0.5},
      {kHighest, kHighest, 0},
      {kLowest, kLowest, 0},
      {0, 0, 0},
  };
  for (const Case& c : toPixels) {
    EXPECT_EQ(TwipsToPixels(c.from, c.twipsPerPixel), c.expected)
        << c.from << " twips at " << c.twipsPerPixel << " twips a pixel";
  }
  const Case toTwips[] = {
      {57, 855, 15},
      {-1, -15, 15},
      {1, 13, 12.5},
      {-1, -13, 12.5},
      {-143165577, kLowest, 15},  // -2147483655 twips
      {143165576, 2147483640, 15},
      {143165578, kHighest, 15},
      {kLowest, kLowest, 15},
      {kHighest, kHighest, 15},
  };
  for (const Case& c : toTwips) {
    EXPECT_EQ(PixelsToTwips(c.from, c.twipsPerPixel), c.expected)
        << c.from << " pixels at " << c.twipsPerPixel << " twips a pixel";
  }
}

TEST(Twips, AStoredPositionComesBackOnItsOwnSide) {
  for (const double twipsPerPixel : {15.0, 12.0, 10.0, 7.5, 1.0, 0.5}) {
    for (const int twips : {kLowest, kLowest + 1, -1, 0, 1, 1125, kHighest - 1, kHighest}) {
      const int back = PixelsToTwips(TwipsToPixels(twips, twipsPerPixel), twipsPerPixel);
      EXPECT_FALSE((twips < 0 && back > 0) || (twips > 0 && back < 0))
          << twips << " twips at " << twipsPerPixel << " came back as " << back;
      // Within half a pixel, where the pixels are not clamped themselves.
      if (twipsPerPixel >= 1) {
        EXPECT_NEAR(back, twips, twipsPerPixel / 2) << twips << " at " << twipsPerPixel;
      }
    }
  }
}

}  // namespace
}  // namespace tokeiro
