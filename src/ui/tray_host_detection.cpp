#include "ui/tray_host_detection.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QVariant>

namespace tokeiro {

TrayHostKind TrayHostKindOn(const QDBusConnection& sessionBus) {
  if (!sessionBus.isConnected()) return TrayHostKind::kClicks;
  const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusInterface watcher(watcherName, QStringLiteral("/StatusNotifierWatcher"), watcherName, sessionBus);
  const bool hostRegistered =
      watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
  return hostRegistered ? TrayHostKind::kActivationOnly : TrayHostKind::kClicks;
}

TrayHostKind DesktopTrayHostKind() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  static const TrayHostKind kind = TrayHostKindOn(QDBusConnection::sessionBus());
  return kind;
#else
  return TrayHostKind::kClicks;  // the system's own notification area reports clicks
#endif
}

}  // namespace tokeiro
