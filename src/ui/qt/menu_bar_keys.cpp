// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "ui/qt/menu_bar_keys.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

namespace tokeiro {
namespace {

// The application's style, but with Alt navigation of the menu bar on or off
// whatever the platform's style says.
class AltNavigationStyle : public QProxyStyle {
 public:
  explicit AltNavigationStyle(bool on) : QProxyStyle(QApplication::style()->name()), on_(on) {}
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
  // F10 as no control takes it: it reaches the window.
  window_.installEventFilter(this);
}

// The menu bar enters its keyboard mode when Alt is released with nothing
// pressed meanwhile; F10 plays that to it. A key event reports the state
// before the key, so the press of Alt itself carries no Alt.
void MenuBarKeys::EnterMenuBar() {
  if (InKeyboardMode()) return;
  QObject& bar = bar_;
  QKeyEvent altPressed(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
  bar.eventFilter(&window_, &altPressed);
  QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  bar.eventFilter(&window_, &altReleased);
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
    if (watched == &window_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
          !key->isAutoRepeat()) {
        EnterMenuBar();
        return true;
      }
    }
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
      // Once the menu has let go of the keyboard.
      QMetaObject::invokeMethod(this, &MenuBarKeys::EnterMenuBar, Qt::QueuedConnection);
      return true;
    }
  } catch (...) {
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tokeiro
