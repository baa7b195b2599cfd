// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/frame_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tokeiro {
namespace {

// Stored points reach the ends of the int range: every sum in 64 bits.
struct Span {
  std::int64_t begin;
  std::int64_t end;  // one past the last pixel
};

std::int64_t Overlap(Span a, Span b) {
  return std::max<std::int64_t>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin));
}

// 0 when the spans meet.
std::int64_t Gap(Span a, Span b) {
  if (a.end <= b.begin) return b.begin - a.end;
  if (b.end <= a.begin) return a.begin - b.end;
  return 0;
}

Span Horizontal(const ScreenRect& rect) { return {rect.x, std::int64_t{rect.x} + rect.width}; }
Span Vertical(const ScreenRect& rect) { return {rect.y, std::int64_t{rect.y} + rect.height}; }

// As close to `at` as the span of `length` fits into `area`; the area's start
// when it does not fit.
int Fit(int at, int length, Span area) {
  const std::int64_t last = std::max(area.begin, area.end - length);
  return static_cast<int>(std::clamp<std::int64_t>(at, area.begin, last));
}

}  // namespace

ScreenPoint ReachableFramePoint(ScreenPoint stored, const FrameShape& frame,
                                const std::vector<ScreenRect>& areas) {
  const Span across{stored.x, std::int64_t{stored.x} + frame.width};
  const Span titleBar{stored.y, std::int64_t{stored.y} + frame.titleBarHeight};
  const std::int64_t needed = std::min(kReachableTitleBarWidth, frame.width);
  for (const ScreenRect& area : areas) {
    if (Overlap(titleBar, Vertical(area)) == titleBar.end - titleBar.begin &&
        Overlap(across, Horizontal(area)) >= needed) {
      return stored;
    }
  }
  // The nearest area: the one the frame overlaps most, else the one at the
  // least distance (squared, as a double: it passes the 64-bit range).
  const Span down{stored.y, std::int64_t{stored.y} + frame.height};
  const ScreenRect* nearest = nullptr;
  std::int64_t bestOverlap = 0;
  auto bestDistance = std::numeric_limits<double>::max();
  for (const ScreenRect& area : areas) {
    const std::int64_t overlap = Overlap(across, Horizontal(area)) * Overlap(down, Vertical(area));
    const auto dx = static_cast<double>(Gap(across, Horizontal(area)));
    const auto dy = static_cast<double>(Gap(down, Vertical(area)));
    const double distance = dx * dx + dy * dy;
    if (nearest == nullptr || overlap > bestOverlap ||
        (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
      nearest = &area;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  if (nearest == nullptr) return stored;
  return {Fit(stored.x, frame.width, Horizontal(*nearest)), Fit(stored.y, frame.height, Vertical(*nearest))};
}

FramePlacement::Step FramePlacement::OnReport(const FrameReport& report) {
  if (done_) return Step::kDone;
  if (!report.framed) return Step::kWait;
  if (report.topLeft == stored_) {
    done_ = true;
    return Step::kDone;
  }
  if (awaitingAnswer_ && report.topLeft == movedFrom_) return Step::kWait;
  if (moves_ >= kMaxMoves) {
    done_ = true;
    return Step::kDone;
  }
  ++moves_;
  awaitingAnswer_ = true;
  movedFrom_ = report.topLeft;
  return Step::kMove;
}

}  // namespace tokeiro
