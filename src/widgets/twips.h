// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tokeiro {

// Twips are 1/1440 inch; at 96 dpi a pixel is 15 twips.
inline constexpr int kTwipsPerInch = 1440;

// Screen twips per pixel from the widget's screen, 15 at 96 dpi.
double TwipsPerPixel(const QWidget* widget);

// Rounded to the nearest whole unit, halves away from zero; results beyond int
// are clamped to its lowest or highest value.
int TwipsToPixels(int twips, double twipsPerPixel);
int PixelsToTwips(int pixels, double twipsPerPixel);
// A control's rectangle from its left, top, width and height in twips.
QRect TwipsRect(int left, int top, int width, int height, double twipsPerPixel);

}  // namespace tokeiro
