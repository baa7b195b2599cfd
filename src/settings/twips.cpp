#include "settings/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tokeiro {

double TwipsPerPixel(const QWidget* widget) {
  const QScreen* screen =
      widget != nullptr && widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
  return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
}

int TwipsToPixels(int twips, double twipsPerPixel) {
  return static_cast<int>(std::lround(twips / twipsPerPixel));
}

int PixelsToTwips(int pixels, double twipsPerPixel) {
  return static_cast<int>(std::lround(pixels * twipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height, double twipsPerPixel) {
  return {TwipsToPixels(left, twipsPerPixel), TwipsToPixels(top, twipsPerPixel),
          TwipsToPixels(width, twipsPerPixel), TwipsToPixels(height, twipsPerPixel)};
}

}  // namespace tokeiro
