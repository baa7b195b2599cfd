#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;

namespace tokeiro {

// The notification-area icon: tip "Tokeiro", the window's icon, and the
// pop-up menu. Activating it (double-click, or the single activation that
// status-notifier trays send) asks the window to restore.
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

 private:
  QSystemTrayIcon icon_;
  std::function<void()> onRestore_;
};

}  // namespace tokeiro
