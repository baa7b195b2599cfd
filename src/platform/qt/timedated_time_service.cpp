// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/timedated_time_service.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

#include "platform/qt/timedated_bus.h"

namespace tokeiro {
namespace {

// ms: asked once at start-up, after the window is drawn; bus activation of
// timedated takes well under this.
constexpr int kAnswerWaitMs = 3000;

}  // namespace

bool TimedatedTimeServiceStatus::AutomaticSyncActive() {
  if (!bus_.isConnected()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(timedated::Service(), timedated::Path(),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << timedated::Interface() << QStringLiteral("NTP");
  const QDBusMessage reply = bus_.call(get, QDBus::Block, kAnswerWaitMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
  return value.typeId() == QMetaType::Bool && value.toBool();
}

}  // namespace tokeiro
