// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/tray_host_detection.h"

namespace tokeiro {

// The system's own notification area reports each click and double-click,
// and the keyboard's Enter as a click.
TrayHostKind DesktopTrayHostKind() { return TrayHostKind::kClicksAndKeys; }

}  // namespace tokeiro
