// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>

#include "ui/qt/tray_activation.h"

class QMenu;

namespace tokeiro {

// The notification-area icon: tip "Tokeiro", the window's icon, and the
// pop-up menu. A double-click asks the window to restore; so does the single
// activation where the tray sends nothing else (RestoresWindow).
class NotificationArea : public QObject {
  Q_OBJECT

 public:
  NotificationArea(const QIcon& icon, QMenu* menu, QObject* parent = nullptr);

  // Whether the desktop has a notification area at all.
  virtual bool Available() const;
  virtual void Add();
  virtual void Remove();
  bool IsShown() const;

  void SetRestoreHandler(std::function<void()> onRestore);
  // What the tray host reports of a click on the icon.
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  TrayHostKind hostKind() const { return hostKind_; }
  // Where the tray shows the icon, when it tells.
  QRect IconGeometry() const { return icon_.geometry(); }

 signals:
  // Each report of the tray host, once it has been acted on.
  void Activated(QSystemTrayIcon::ActivationReason reason);

 private:
  QSystemTrayIcon icon_;
  TrayHostKind hostKind_;  // after icon_: Qt chooses its tray as the icon is made
  std::function<void()> onRestore_;
};

}  // namespace tokeiro
