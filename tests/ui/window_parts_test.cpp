#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "settings/fixed_addresses.h"
#include "ui/main_label_button_colors.h"
#include "ui/web_links.h"
#include "ui/window_title.h"
#include "widgets/twips.h"

namespace tokeiro {
namespace {

TEST(WindowTitle, JoinsMinorAndRevisionWithoutSeparator) {
  EXPECT_EQ(WindowTitle(1, 0, 0), "Tokeiro - v1.00β版");
  EXPECT_EQ(WindowTitle(1, 2, 13), "Tokeiro - v1.213β版");
}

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

TEST(WebLinks, HomePageComesFromTheSettingsAndTheLastLinkExtendsTheOneBefore) {
  ClientSettings settings;
  settings.homePageAddr = "https://home.example.org/";
  EXPECT_EQ(WebLinkAddress(settings, WebLinkGroup::kMaker, 0), "https://home.example.org/");
  EXPECT_EQ(WebLinkAddress(settings, WebLinkGroup::kMaker, 1), kFirstProgramAddress);
  EXPECT_EQ(WebLinkAddress(settings, WebLinkGroup::kMaker, 2), kSecondProgramAddress);
  EXPECT_EQ(WebLinkAddress(settings, WebLinkGroup::kFriend, 1),
            WebLinkAddress(settings, WebLinkGroup::kFriend, 0) + kSecondHomePagePath);
  EXPECT_EQ(WebLinkAddress(settings, WebLinkGroup::kFriend, 2), "");
}

// One mouse event on a label button (0-2), or on the window surface (-1).
struct ColourEvent {
  enum Kind { kDown, kMove, kUp, kSurface } kind;
  int button;
};

TEST(MainLabelButtonColors, FollowThePointer) {
  struct Case {
    const char* name;
    std::vector<ColourEvent> events;
    std::array<BgrColor, 3> expected;
  };
  const BgrColor system = 0xF0F0F0;
  const Case cases[] = {
      {"at load", {}, {system, system, system}},
      {"press", {{ColourEvent::kDown, 1}}, {system, kLabelButtonPressed, system}},
      {"hover clears the others",
       {{ColourEvent::kDown, 0}, {ColourEvent::kMove, 2}},
       {kLabelButtonWhite, kLabelButtonWhite, kLabelButtonHover}},
      {"moving while held turns pressed into hover",
       {{ColourEvent::kDown, 1}, {ColourEvent::kMove, 1}},
       {kLabelButtonWhite, kLabelButtonHover, kLabelButtonWhite}},
      {"release whitens all",
       {{ColourEvent::kMove, 0}, {ColourEvent::kUp, 0}},
       {kLabelButtonWhite, kLabelButtonWhite, kLabelButtonWhite}},
      {"surface whitens all",
       {{ColourEvent::kMove, 2}, {ColourEvent::kSurface, -1}},
       {kLabelButtonWhite, kLabelButtonWhite, kLabelButtonWhite}},
  };
  for (const Case& c : cases) {
    MainLabelButtonColors colors(system);
    for (const ColourEvent& e : c.events) {
      switch (e.kind) {
        case ColourEvent::kDown:
          colors.MouseDown(e.button);
          break;
        case ColourEvent::kMove:
          colors.MouseMove(e.button);
          break;
        case ColourEvent::kUp:
          colors.MouseUp();
          break;
        case ColourEvent::kSurface:
          colors.SurfaceMove();
          break;
      }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colors.Back(i), c.expected[i]) << c.name << " button " << i;
  }
}

}  // namespace
}  // namespace tokeiro
