// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/notification_area.h"

#include <QMenu>
#include <utility>

#include "platform/qt/tray_host_detection.h"

namespace tokeiro {

NotificationArea::NotificationArea(const QIcon& icon, QMenu* menu, QObject* parent)
    : QObject(parent), icon_(icon), hostKind_(DesktopTrayHostKind()) {
  icon_.setToolTip(QStringLiteral("Tokeiro"));
  icon_.setContextMenu(menu);
  connect(&icon_, &QSystemTrayIcon::activated, this, &NotificationArea::OnActivated);
}

bool NotificationArea::Available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void NotificationArea::Add() { icon_.show(); }

void NotificationArea::Remove() { icon_.hide(); }

bool NotificationArea::IsShown() const { return icon_.isVisible(); }

// The context menu comes from the icon itself.
void NotificationArea::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (RestoresWindow(hostKind_, reason) && onRestore_) onRestore_();
  emit Activated(reason);
}

void NotificationArea::SetRestoreHandler(std::function<void()> onRestore) {
  onRestore_ = std::move(onRestore);
}

}  // namespace tokeiro
