// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/window_centring.h"

#include <algorithm>

namespace tokeiro {

QRect ClientRectCentredOn(const QRect& ownerFrame, const QSize& clientSize, const QMargins& frame,
                          const QRect& available) {
  const QSize frameSize = clientSize.grownBy(frame);
  int left = ownerFrame.x() + (ownerFrame.width() - frameSize.width()) / 2;
  int top = ownerFrame.y() + (ownerFrame.height() - frameSize.height()) / 2;
  if (available.isValid()) {
    left = std::max(std::min(left, available.x() + available.width() - frameSize.width()), available.x());
    top = std::max(std::min(top, available.y() + available.height() - frameSize.height()), available.y());
  }
  return {QPoint(left + frame.left(), top + frame.top()), clientSize};
}

}  // namespace tokeiro
