// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QSystemTrayIcon>

#include "platform/qt/tray_host_detection.h"

namespace tokeiro {

// Whether what the icon reports restores the window: a double-click where the
// tray tells clicks apart, the activation where that is all it can send or
// where it is also the keyboard's way to the icon.
bool RestoresWindow(TrayHostKind kind, QSystemTrayIcon::ActivationReason reason);

}  // namespace tokeiro
