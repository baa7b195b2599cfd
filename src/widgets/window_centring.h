// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace tokeiro {

// The client rectangle, in screen pixels, that centres a window's frame on the
// owner's frame and keeps it inside `available` where it fits (the top left
// edge wins where it does not). `frame` is the border the window manager draws
// around the client area.
QRect ClientRectCentredOn(const QRect& ownerFrame, const QSize& clientSize, const QMargins& frame,
                          const QRect& available);

}  // namespace tokeiro
