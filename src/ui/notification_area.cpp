#include "ui/notification_area.h"

#include <QMenu>
#include <utility>

namespace tokeiro {

NotificationArea::NotificationArea(const QIcon& icon, QMenu* menu, QObject* parent)
    : QObject(parent), icon_(icon) {
  icon_.setToolTip(QStringLiteral("Tokeiro"));
  icon_.setContextMenu(menu);
  connect(&icon_, &QSystemTrayIcon::activated, this, &NotificationArea::OnActivated);
}

bool NotificationArea::Available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void NotificationArea::Add() { icon_.show(); }

void NotificationArea::Remove() { icon_.hide(); }

bool NotificationArea::IsShown() const { return icon_.isVisible(); }

// A double-click restores; so does a single activation, the only one that
// status-notifier trays send. The context menu comes from the icon itself.
void NotificationArea::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) && onRestore_)
    onRestore_();
}

void NotificationArea::SetRestoreHandler(std::function<void()> onRestore) {
  onRestore_ = std::move(onRestore);
}

}  // namespace tokeiro
