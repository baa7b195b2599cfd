// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

class QDBusConnection;

namespace tokeiro {

// What the desktop's notification area tells the program about the user's
// clicks on its icon.
enum class TrayHostKind {
  kClicks,          // each click, and double-clicks (XEmbed trays)
  kActivationOnly,  // one activation, never a double-click (StatusNotifierItem hosts)
  // Each click and double-click, and Enter on the icon (Win+B reaches it)
  // reported as the same activation as a click (Windows).
  kClicksAndKeys,
};

// The kind of notification area Qt's icon talks to on this desktop. On Linux
// Qt takes the StatusNotifierItem path over D-Bus when, as the icon is
// created, org.kde.StatusNotifierWatcher on the session bus says that a host
// has registered, and the XEmbed tray otherwise; this asks the same question
// the same way. Answered once per program, as Qt does.
TrayHostKind DesktopTrayHostKind();

// The same question on `sessionBus`. Desktops with D-Bus only (not Windows).
TrayHostKind TrayHostKindOn(const QDBusConnection& sessionBus);

}  // namespace tokeiro
