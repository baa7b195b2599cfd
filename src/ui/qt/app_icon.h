// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace tokeiro {

// The window's icon, also shown in the notification area.
QIcon AppIcon();

}  // namespace tokeiro
