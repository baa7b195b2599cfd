// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/window_centring.h"

#include <gtest/gtest.h>

namespace tokeiro {
namespace {

// openbox's frame around a client area: 1 px borders, a 19 px title bar.
const QMargins kFrame(1, 20, 1, 1);
const QRect kScreen(0, 0, 1024, 768);

TEST(ClientRectCentredOn, PutsTheFrameCentreOnTheOwnersAndKeepsItOnTheScreen) {
  struct Case {
    const char* name;
    QRect ownerFrame;
    QSize client;
    QMargins frame;
    QRect expected;
  };
  const Case cases[] = {
      // The settings dialog's frame at 239,204 548 x 380 and a 332 x 100 box.
      {"centred", QRect(239, 204, 548, 380), QSize(332, 100), kFrame, QRect(347, 353, 332, 100)},
      {"no frame", QRect(100, 100, 400, 300), QSize(200, 100), QMargins(), QRect(200, 200, 200, 100)},
      {"odd sizes round to the top left", QRect(0, 0, 101, 51), QSize(10, 10), QMargins(),
       QRect(45, 20, 10, 10)},
      {"kept right of the left edge", QRect(-300, 300, 200, 200), QSize(332, 100), kFrame,
       QRect(1, 359, 332, 100)},
      {"kept above the bottom edge", QRect(400, 700, 200, 200), QSize(332, 100), kFrame,
       QRect(334, 667, 332, 100)},
      {"larger than the screen: its top left on the screen", QRect(0, 0, 200, 200), QSize(1100, 800), kFrame,
       QRect(1, 20, 1100, 800)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClientRectCentredOn(c.ownerFrame, c.client, c.frame, kScreen), c.expected);
  }
}

TEST(ClientRectCentredOn, WithoutAScreenOnlyCentres) {
  EXPECT_EQ(ClientRectCentredOn(QRect(-300, -300, 200, 200), QSize(100, 50), QMargins(), QRect()),
            QRect(-250, -225, 100, 50));
}

}  // namespace
}  // namespace tokeiro
