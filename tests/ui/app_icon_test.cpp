// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "ui/qt/app_icon.h"

namespace tokeiro {
namespace {

// Null or blank pixmaps here mean the compiled-in icon is missing: on Linux the
// SVG or Qt's SVG plugins, on Windows the bitmaps rendered while building.
TEST(AppIconTest, TheCompiledInIconRendersAtEverySizeTheDesktopAsksFor) {
  const QIcon icon = AppIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48, 128}) {
    const QImage image = icon.pixmap(size, size).toImage();
    ASSERT_FALSE(image.isNull()) << size;
    EXPECT_EQ(image.width(), size);
    if (size < 32) continue;  // the hub is too small to keep its colour
    // The green hub of the hands sits at the centre.
    const QColor centre = image.pixelColor(size / 2, size / 2);
    EXPECT_LT(centre.red(), 60) << size;
    EXPECT_GT(centre.green(), 100) << size;
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << size;  // outside the dial
  }
}

}  // namespace
}  // namespace tokeiro
