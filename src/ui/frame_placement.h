// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace tokeiro {

// A point on the screen, pixels.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A rectangle on the screen, pixels: its top-left corner and its size.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The main window's frame, title bar included, pixels.
struct FrameShape {
  int width = 0;
  int height = 0;
  int titleBarHeight = 0;  // from the frame's top edge to the client area
};

// How much of the title bar's width must lie on one screen for the user to
// take hold of it, pixels.
inline constexpr int kReachableTitleBarWidth = 100;

// Where the frame goes for a stored top-left point, given each screen's
// available area (the desktop without its panels). The stored point holds
// when the title bar's full height and kReachableTitleBarWidth of its width
// lie within one area. Otherwise the frame moves wholly into the area nearest
// the stored frame, as little as it can (its top-left corner inside the area
// when the frame is larger than the area). No areas: the stored point holds.
ScreenPoint ReachableFramePoint(ScreenPoint stored, const FrameShape& frame,
                                const std::vector<ScreenRect>& areas);

// What the window system says of the main window's frame after a change.
struct FrameReport {
  bool framed = false;  // the window manager has put its frame around the window
  ScreenPoint topLeft;  // the frame's top-left corner, title bar included
};

// Brings the frame to the stored point once the window manager has framed the
// window: each report is judged, and the frame is moved back at most a few
// times, so that a window manager that insists on a place of its own (keeping
// windows on screen, say) is not fought for ever. Once the frame has been seen
// at the point, later moves are the user's.
class FramePlacement {
 public:
  enum class Step {
    kWait,  // not framed yet, or a move asked for has not been answered yet
    kMove,  // move the frame to the stored point
    kDone,  // nothing more to do
  };

  static constexpr int kMaxMoves = 2;

  explicit FramePlacement(ScreenPoint stored) : stored_(stored) {}

  Step OnReport(const FrameReport& report);
  ScreenPoint stored() const { return stored_; }
  bool done() const { return done_; }

 private:
  ScreenPoint stored_;
  int moves_ = 0;
  bool awaitingAnswer_ = false;
  ScreenPoint movedFrom_;
  bool done_ = false;
};

}  // namespace tokeiro
