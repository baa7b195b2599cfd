#include "ui/qt/tray_activation.h"

namespace tokeiro {

bool RestoresWindow(TrayHostKind kind, QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      return true;
    case QSystemTrayIcon::Trigger:
      return kind == TrayHostKind::kActivationOnly;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
      return false;
  }
  return false;
}

}  // namespace tokeiro
