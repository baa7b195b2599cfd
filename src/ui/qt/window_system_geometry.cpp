// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "ui/qt/window_system_geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace tokeiro {

// Translates between Qt's screen and window types and the plain ones of the frame placement code.
// A stored frame point goes in with the client size and margins, is checked against the screens of
// that moment, and comes back as a QPoint. Nothing is cached, so a changed screen setup counts
// from the next call.
bool WindowPositionsKnown() {
  // "wayland", "wayland-egl", "wayland-xcomposite-glx" and the like.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::vector<ScreenRect> AvailableScreenAreas() {
  std::vector<ScreenRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    // A screen with no usable area can hold no frame; the list may therefore come back empty.
    if (area.isEmpty()) continue;
    areas.push_back(ScreenRect{area.x(), area.y(), area.width(), area.height()});
  }
  return areas;
}

QPoint ReachableFramePoint(QPoint stored, QSize client, const QMargins& margins) {
  // The outer size, then the top margin by itself: a 400 x 300 client with margins of 4 and a top
  // of 30 gives 408, 334, 30.
  const FrameShape frame{client.width() + margins.left() + margins.right(),
                         client.height() + margins.top() + margins.bottom(), margins.top()};
  const ScreenPoint point =
      ReachableFramePoint(ScreenPoint{stored.x(), stored.y()}, frame, AvailableScreenAreas());
  return {point.x, point.y};
}

}  // namespace tokeiro
