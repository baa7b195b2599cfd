// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tokeiro {

double TwipsPerPixel(const QWidget* widget) {
  const QScreen* screen =
      widget != nullptr && widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
  return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
}

namespace {

// Rounded half away from zero and held inside int: a far-off stored position
// stays far off on the same side instead of wrapping round to the other.
int RoundedIntoInt(double value) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max()));
  return static_cast<int>(std::llround(clamped));
}

}  // namespace

int TwipsToPixels(int twips, double twipsPerPixel) { return RoundedIntoInt(twips / twipsPerPixel); }

int PixelsToTwips(int pixels, double twipsPerPixel) { return RoundedIntoInt(pixels * twipsPerPixel); }

QRect TwipsRect(int left, int top, int width, int height, double twipsPerPixel) {
  return {TwipsToPixels(left, twipsPerPixel), TwipsToPixels(top, twipsPerPixel),
          TwipsToPixels(width, twipsPerPixel), TwipsToPixels(height, twipsPerPixel)};
}

}  // namespace tokeiro
