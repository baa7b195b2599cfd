// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

#include "base/bgr_color.h"

namespace tokeiro {

// A colour written &H00BBGGRR (blue, green, red bytes) as a QColor.
QColor ColorFromBgr(BgrColor bgr);

}  // namespace tokeiro
