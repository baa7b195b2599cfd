// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace tokeiro {

// A Windows icon file holding `images` (square, 1 to 256 pixels a side, each
// size once): those below 256 as 32-bit bitmaps with their AND mask, which
// every reader of icons takes, the 256-pixel one as PNG, as Windows stores it.
QByteArray IconFile(const QList<QImage>& images);

}  // namespace tokeiro
