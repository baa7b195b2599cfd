// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/tray_host_detection.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace tokeiro {

// The property Qt's icon reads. Qt reads it through a QDBusInterface, which
// also introspects the watcher; a plain Properties.Get gives the same answer.
TrayHostKind TrayHostKindOn(const QDBusConnection& sessionBus) {
  if (!sessionBus.isConnected()) return TrayHostKind::kClicks;
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusMessage get = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = sessionBus.call(get);
  const bool hostRegistered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                              reply.arguments().first().value<QDBusVariant>().variant().toBool();
  return hostRegistered ? TrayHostKind::kActivationOnly : TrayHostKind::kClicks;
}

TrayHostKind DesktopTrayHostKind() {
  static const TrayHostKind kind = TrayHostKindOn(QDBusConnection::sessionBus());
  return kind;
}

}  // namespace tokeiro
