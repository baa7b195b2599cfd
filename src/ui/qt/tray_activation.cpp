// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/tray_activation.h"

namespace tokeiro {

bool RestoresWindow(TrayHostKind kind, QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      return true;
    case QSystemTrayIcon::Trigger:
      // Where it stands for the keyboard's Enter too, a click restores as well.
      return kind == TrayHostKind::kActivationOnly || kind == TrayHostKind::kClicksAndKeys;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
      return false;
  }
  return false;
}

}  // namespace tokeiro
