// SPDX-License-Identifier: MIT
#include "ui/qt/menu_bar_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>

#include "base/step_guard.h"

namespace tokeiro {
namespace {

// The application's style, but with Alt navigation of the menu bar on or off
// whatever the platform's style says.
class AltNavigationStyle : public QProxyStyle {
 public:
  explicit AltNavigationStyle(bool on) : on_(on) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return on_ ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 private:
  bool on_;
};

bool IsLeftOrRight(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Left || key == Qt::Key_Right;
}

}  // namespace

MenuBarKeys::MenuBarKeys(QWidget& window, QMenuBar& bar, QMenuBar& rightBar, QAction& webLinks)
    : QObject(&window),
      window_(window),
      bar_(bar),
      rightBar_(rightBar),
      webLinks_(webLinks),
      webMenu_(webLinks.menu()),
      barStyle_(new AltNavigationStyle(true)),
      rightBarStyle_(new AltNavigationStyle(false)) {
  // Only the main bar answers Alt; the right one is reached from it.
  barStyle_->setParent(this);
  rightBarStyle_->setParent(this);
  bar_.setStyle(barStyle_);
  rightBar_.setStyle(rightBarStyle_);
  bar_.installEventFilter(this);
  if (webMenu_ != nullptr) webMenu_->installEventFilter(this);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window_);
  connect(f10, &QShortcut::activated, this, [this] { GuardStep([&] { EnterMenuBar(); }); });
}

// The menu bar enters its keyboard mode when Alt is released with nothing
// pressed meanwhile; F10 plays that to it.
void MenuBarKeys::EnterMenuBar() {
  if (InKeyboardMode()) return;
  QKeyEvent altOverride(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(&window_, &altOverride);
  QKeyEvent altRelease(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(&window_, &altRelease);
}

bool MenuBarKeys::InKeyboardMode() const { return bar_.hasFocus() && bar_.activeAction() != nullptr; }

void MenuBarKeys::OpenWebLinks() {
  // Esc takes the main bar out of its keyboard mode and gives the focus back.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar_, &escape);
  rightBar_.setActiveAction(&webLinks_);
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
  try {
    if (watched == &bar_ && IsLeftOrRight(event) && InKeyboardMode()) {
      OpenWebLinks();
      return true;
    }
    if (watched == webMenu_ && IsLeftOrRight(event)) {
      // Right opens a submenu where one is highlighted; otherwise both go
      // back to the main bar, its only other entry.
      const auto* key = static_cast<QKeyEvent*>(event);
      QAction* active = webMenu_->activeAction();
      if (key->key() == Qt::Key_Right && active != nullptr && active->menu() != nullptr) return false;
      webMenu_->hide();
      EnterMenuBar();
      return true;
    }
  } catch (...) {
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tokeiro
