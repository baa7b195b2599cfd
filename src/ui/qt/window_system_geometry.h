// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <vector>

#include "ui/frame_placement.h"

namespace tokeiro {

// Whether the window system lets a program read and choose where its windows
// stand. Under Wayland it does neither: Qt reports a made-up position there.
bool WindowPositionsKnown();

// Each screen's available area (without its panels), pixels.
std::vector<ScreenRect> AvailableScreenAreas();

// Where a frame of the client size `client` with `margins` goes for the
// stored frame point, on the screens as they are now (ReachableFramePoint).
QPoint ReachableFramePoint(QPoint stored, QSize client, const QMargins& margins);

}  // namespace tokeiro
