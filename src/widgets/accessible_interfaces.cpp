// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "widgets/accessible_interfaces.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>

#include "widgets/label_button.h"

namespace tokeiro {
namespace {

// Describes to assistive technology the widgets whose standard Qt description does not suffice. Qt
// asks Factory for an interface by class name; Factory answers for label buttons, combo boxes,
// main windows and plain dialog windows, and leaves the rest to Qt. The interfaces keep no state
// of their own: each query reads the widget as it is then, and what they do not handle goes to
// QAccessibleWidget.
class LabelButtonAccessible : public QAccessibleWidget {
 public:
  explicit LabelButtonAccessible(LabelButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    const auto* self = button();
    // The name is the first that is not empty of accessible name, action name and shown text.
    if (t == QAccessible::Name) {
      if (!self->accessibleName().isEmpty()) return self->accessibleName();
      return self->ActionName().isEmpty() ? self->text() : self->ActionName();
    }
    // With an action name the shown text would otherwise go unread, so it becomes the description:
    // a button showing "10:00" with the action name "Connect" is named "Connect" and described as
    // "10:00".
    if (t == QAccessible::Description && !self->ActionName().isEmpty()) return self->text();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names;
    // A disabled button does not offer the press, but keeps the actions of the base class.
    if (widget()->isEnabled()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name != pressAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // Checked again, because a caller can ask for the press by name without having listed the
    // actions, or the button may have been disabled since.
    if (!widget()->isEnabled()) return;
    // Later, from the event loop: the action may open a modal box, and the
    // caller waits for this call to return.
    QMetaObject::invokeMethod(button(), &LabelButton::Press, Qt::QueuedConnection);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction()) return {QStringLiteral("Space"), QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  // The cast holds because the constructor accepts nothing but a LabelButton.
  LabelButton* button() const { return static_cast<LabelButton*>(widget()); }
};

// Qt's combo box on Linux, but named by its accessible name: the drop-down
// list and, when editable, the text box as children; ShowMenu and Press open
// and close the list.
class ComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  // The list is child 0 and the text box, if there is one, child 1; child and indexOfChild must
  // keep to the same numbering.
  int childCount() const override { return box()->lineEdit() != nullptr ? 2 : 1; }

  QAccessibleInterface* child(int index) const override {
    // Qt makes the view on demand, so the list is a child even before it was first opened.
    if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->lineEdit() != nullptr) {
      return QAccessible::queryAccessibleInterface(box()->lineEdit());
    }
    return nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == box()->view()) return 0;
    if (box()->lineEdit() != nullptr && child->object() == box()->lineEdit()) return 1;
    return -1;
  }

  // Takes screen coordinates, hence the mapping of the text box to global ones. Only the text box
  // is found this way; a null answer means that no child lies at the point.
  QAccessibleInterface* childAt(int x, int y) const override {
    QLineEdit* edit = box()->lineEdit();
    if (edit != nullptr && edit->isVisible() &&
        QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y)) {
      return QAccessible::queryAccessibleInterface(edit);
    }
    return nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = box()->accessibleName();
      // Without an accessible name the current text serves as both name and value.
      return name.isEmpty() ? box()->currentText() : name;
    }
    if (t == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Read from the list itself, the same test by which doAction chooses between opening and
    // closing.
    s.expanded = box()->view()->isVisible();
    s.editable = box()->isEditable();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // Both actions toggle: either one closes an open list and opens a closed one.
    if (box()->view()->isVisible()) {
      box()->hidePopup();
    } else {
      box()->showPopup();
    }
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt's main window, with the menu bars that stand in the corners of its menu
// bar listed after its own children: Qt lists only a menu bar's entries, so a
// corner bar would be out of reach of a walk through the tree.
class MainWindowAccessible : public QAccessibleWidget {
 public:
  explicit MainWindowAccessible(QMainWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(CornerBars().size());
  }

  QAccessibleInterface* child(int index) const override {
    const int own = QAccessibleWidget::childCount();
    // Own children keep their numbers and the corner bars follow. With three own children and one
    // corner bar, index 3 is that bar and index 4 gives null.
    if (index < own) return QAccessibleWidget::child(index);
    const QList<QMenuBar*> bars = CornerBars();
    return index - own < bars.size() ? QAccessible::queryAccessibleInterface(bars[index - own]) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const QList<QMenuBar*> bars = CornerBars();
    for (qsizetype i = 0; i < bars.size(); ++i) {
      // Has to mirror the numbering in child: the first corner bar comes right after the last own
      // child.
      if (child->object() == bars[i]) return QAccessibleWidget::childCount() + static_cast<int>(i);
    }
    return QAccessibleWidget::indexOfChild(child);
  }

 private:
  QList<QMenuBar*> CornerBars() const {
    QList<QMenuBar*> bars;
    // menuWidget rather than menuBar, which would create a menu bar where the window has none. The
    // cast also gives null for a menu widget of another kind.
    const auto* bar = qobject_cast<QMenuBar*>(static_cast<QMainWindow*>(widget())->menuWidget());
    if (bar == nullptr) return bars;
    // This order fixes the child numbers: left before right. An empty corner or one with some
    // other widget is skipped.
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
      if (auto* cornerBar = qobject_cast<QMenuBar*>(bar->cornerWidget(corner))) bars << cornerBar;
    }
    return bars;
  }
};

// Qt calls this with the object's class name and, while the answer is null, with those of its base
// classes in turn. A class derived from QMainWindow is thus served under that name. Qt takes
// ownership of the interface returned.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String(LabelButton::staticMetaObject.className())) {
    return new LabelButtonAccessible(static_cast<LabelButton*>(object));
  }
  if (className == QLatin1String("QComboBox")) return new ComboBoxAccessible(static_cast<QComboBox*>(object));
  if (className == QLatin1String("QMainWindow")) {
    return new MainWindowAccessible(static_cast<QMainWindow*>(object));
  }
  // A plain widget made a dialog window is a dialog, not a client area.
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("QWidget") && widget->isWindow() && widget->windowType() == Qt::Dialog) {
    return new QAccessibleWidget(widget, QAccessible::Dialog);
  }
  // Null lets Qt go on to its other factories.
  return nullptr;
}

}  // namespace

// Qt keeps the interface it has once made for an object, so this should run before any widget is
// queried. The static is initialised on the first call only; later calls do nothing.
void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace tokeiro
