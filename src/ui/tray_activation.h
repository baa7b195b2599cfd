#pragma once

#include <QSystemTrayIcon>

namespace tokeiro {

// What the desktop's notification area tells the program about the user's
// clicks on its icon.
enum class TrayHostKind {
  kClicks,          // each click, and double-clicks (Windows, XEmbed trays)
  kActivationOnly,  // one activation, never a double-click (StatusNotifierItem hosts)
};

// Whether what the icon reports restores the window: a double-click where the
// tray tells clicks apart, the activation where that is all it can send.
bool RestoresWindow(TrayHostKind kind, QSystemTrayIcon::ActivationReason reason);

}  // namespace tokeiro
