// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QStyle;
class QWidget;

namespace tokeiro {

// The main window's menu bar from the keyboard, as on Windows: Alt (pressed
// and released alone) and F10 highlight its first entry, Enter runs it,
// Left and Right move between it and the web-links menu, which stands in a
// menu bar of its own at the right end, Esc leaves.
class MenuBarKeys : public QObject {
  Q_OBJECT

 public:
  // `webLinks` is the only entry of `rightBar`, a corner widget of `bar`.
  MenuBarKeys(QWidget& window, QMenuBar& bar, QMenuBar& rightBar, QAction& webLinks);

  // F10: the first entry highlighted, the keyboard in the menu bar.
  void EnterMenuBar();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenWebLinks();
  bool InKeyboardMode() const;

  QWidget& window_;
  QMenuBar& bar_;
  QMenuBar& rightBar_;
  QAction& webLinks_;
  QMenu* webMenu_;
  QStyle* barStyle_;
  QStyle* rightBarStyle_;
};

}  // namespace tokeiro
