// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "settings/fixed_addresses.h"
#include "ui/main_label_button_colors.h"
#include "ui/web_links.h"
#include "ui/window_title.h"

namespace tokeiro {
namespace {

TEST(WindowTitle, JoinsMinorAndRevisionWithoutSeparator) {
  EXPECT_EQ(WindowTitle(1, 0, 0), "Tokeiro - v1.00β版");
  EXPECT_EQ(WindowTitle(1, 2, 13), "Tokeiro - v1.213β版");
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
