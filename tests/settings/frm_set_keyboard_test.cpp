// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// The settings dialog from the keyboard and as assistive technology sees it,
// offscreen: each key goes to the control that has the focus and, where that
// control leaves it, on to the dialog, as the window system's keys do.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <string>
#include <vector>

#include "fake_main_window_link.h"
#include "recording_information_box.h"
#include "settings/qt/frm_set.h"
#include "settings/settings_store.h"
#include "widgets/label_button.h"

namespace tokeiro {
namespace {

using testing::FakeMainWindowLink;
using testing::RecordingInformationBox;

void Send(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false) {
  QString text;
  if (key == Qt::Key_Space) text = QStringLiteral(" ");
  if (key == Qt::Key_Return) text = QStringLiteral("\r");
  if (key == Qt::Key_Escape) text = QString(QChar(0x1B));
  if (type == QEvent::KeyPress) {
    QKeyEvent check(QEvent::ShortcutOverride, key, Qt::NoModifier, text, autoRepeat);
    check.ignore();
    QApplication::sendEvent(to, &check);
  }
  QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(to, &event);
}

void Press(QWidget* to, int key) {
  QPointer<QWidget> alive(to);
  Send(to, QEvent::KeyPress, key);
  if (alive) Send(to, QEvent::KeyRelease, key);
}

class frmSetKeyboardTest : public ::testing::Test {
 protected:
  ~frmSetKeyboardTest() override {
    if (frmSet* open = opener.Current()) open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  frmSet& Open() {
    frmSet* dialog = opener.Open();
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  bool IsOpen() const { return opener.Current() != nullptr; }

  ClientSettings settings = DefaultClientSettings();
  FakeMainWindowLink mainWindow{settings};
  RecordingInformationBox messages;
  SettingsDialogOpener opener{settings, mainWindow, &messages};
};

TEST_F(frmSetKeyboardTest, TabGoesThroughTheLeftHalfThenTheServerEditorInReadingOrder) {
  settings.resident = kYes;  // the interval box is enabled
  frmSet& dialog = Open();
  EXPECT_EQ(dialog.focusWidget(), dialog.txtNtpPort);
  const std::vector<QWidget*> expected = {
      dialog.chkStrtup, dialog.chkAlways, dialog.txtAutoSet, dialog.txtGosa,   dialog.txtOuto,
      dialog.txtOffset, dialog.lblSet,    dialog.lblEnd,     dialog.lstServer, dialog.txtServer,
      dialog.lblAdd,    dialog.lblEdit,   dialog.lblDel,     dialog.txtNtpPort};
  for (QWidget* next : expected) {
    Press(dialog.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialog.focusWidget(), next) << next->objectName().toStdString();
  }
  for (LabelButton* button : {dialog.lblSet, dialog.lblEnd, dialog.lblAdd, dialog.lblEdit, dialog.lblDel}) {
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << "a click never takes the focus";
  }
}

TEST_F(frmSetKeyboardTest, EnterAppliesAndEscCancelsFromWhereverTheFocusIs) {
  enum class Outcome { kApplied, kCancelled, kNothing, kAdded };
  struct Case {
    const char* where;
    int key;
    Outcome outcome;
  };
  const Case cases[] = {
      {"txtNtpPort", Qt::Key_Return, Outcome::kApplied},  {"txtGosa", Qt::Key_Enter, Outcome::kApplied},
      {"chkStrtup", Qt::Key_Return, Outcome::kApplied},   {"lstServer", Qt::Key_Return, Outcome::kApplied},
      {"txtOffset", Qt::Key_Escape, Outcome::kCancelled}, {"chkAlways", Qt::Key_Escape, Outcome::kCancelled},
      {"lstServer", Qt::Key_Escape, Outcome::kCancelled}, {"lblSet", Qt::Key_Return, Outcome::kApplied},
      {"lblSet", Qt::Key_Space, Outcome::kApplied},       {"lblEnd", Qt::Key_Return, Outcome::kCancelled},
      {"lblAdd", Qt::Key_Return, Outcome::kAdded},        {"lblAdd", Qt::Key_Escape, Outcome::kCancelled},
      {"txtServer", Qt::Key_Return, Outcome::kNothing},   {"txtServer", Qt::Key_Escape, Outcome::kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " key " + std::to_string(c.key));
    settings = DefaultClientSettings();
    messages.shown.clear();
    frmSet& dialog = Open();
    dialog.txtGosa->setText(QStringLiteral("150"));
    dialog.txtServer->setText(QStringLiteral("127.0.0.1:4123"));
    auto* where = dialog.findChild<QWidget*>(QString::fromLatin1(c.where));
    ASSERT_NE(where, nullptr);
    where->setFocus();
    Press(where, c.key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    switch (c.outcome) {
      case Outcome::kApplied:
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(settings.toleranceMs, "150");
        break;
      case Outcome::kCancelled:
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(settings.toleranceMs, DefaultClientSettings().toleranceMs);
        break;
      case Outcome::kNothing:
      case Outcome::kAdded:
        ASSERT_TRUE(IsOpen());
        EXPECT_EQ(messages.shown.size(), c.outcome == Outcome::kAdded ? 1u : 0u);
        EXPECT_EQ(dialog.lstServer->count(), c.outcome == Outcome::kAdded ? 4 : 3);
        EXPECT_EQ(settings.toleranceMs, DefaultClientSettings().toleranceMs);
        dialog.close();
        break;
    }
  }
}

TEST_F(frmSetKeyboardTest, EnterInTheIntervalBoxStoresItsTextAsAClickDoesAndUpDownStepIt) {
  settings.resident = kYes;
  frmSet& dialog = Open();
  dialog.txtAutoSet->setText(QStringLiteral("29999"));
  dialog.txtAutoSet->setFocus();
  Press(dialog.txtAutoSet, Qt::Key_Up);
  EXPECT_EQ(dialog.txtAutoSet->text(), QStringLiteral("30000"));
  EXPECT_EQ(dialog.txtAutoSet->selectedText(), QStringLiteral("30000"));
  Press(dialog.txtAutoSet, Qt::Key_Up);
  EXPECT_EQ(dialog.txtAutoSet->text(), QStringLiteral("30000"));
  Press(dialog.txtAutoSet, Qt::Key_Down);
  EXPECT_EQ(dialog.txtAutoSet->text(), QStringLiteral("29999"));

  dialog.txtAutoSet->setText(QStringLiteral("2.5"));
  Press(dialog.txtAutoSet, Qt::Key_Return);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(settings.adjustInterval, "2.5") << "the focus was still in the box, as for a click";
}

TEST_F(frmSetKeyboardTest, EveryInputIsNamedByItsLabelAndEveryLabelButtonIsAButtonToPress) {
  frmSet& dialog = Open();
  const std::pair<QWidget*, QString> inputs[] = {
      {dialog.txtNtpPort, QStringLiteral("NTPサーバのポート番号")},
      {dialog.txtAutoSet, QStringLiteral("分毎に調整")},
      {dialog.txtGosa, QStringLiteral("許容誤差 [ms]")},
      {dialog.txtOuto, QStringLiteral("許容応答時間 [ms]")},
      {dialog.txtOffset, QStringLiteral("Ｔｉｍｅ オフセット [秒]")},
      {dialog.lstServer, QStringLiteral("NTPサーバのリスト")},
      {dialog.txtServer, QStringLiteral("NTPサーバのアドレス")},
      {dialog.chkStrtup, QStringLiteral("起動時に接続する")},
      {dialog.chkAlways, QStringLiteral("常駐する")},
  };
  for (const auto& [input, name] : inputs) {
    SCOPED_TRACE(input->objectName().toStdString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(input)->text(QAccessible::Name), name);
  }
  for (LabelButton* button : {dialog.lblSet, dialog.lblEnd, dialog.lblAdd, dialog.lblEdit, dialog.lblDel}) {
    SCOPED_TRACE(button->objectName().toStdString());
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(shown->role(), QAccessible::Button);
    EXPECT_EQ(shown->text(QAccessible::Name), button->text());
    EXPECT_EQ(shown->text(QAccessible::Description), button->toolTip());
    ASSERT_NE(shown->actionInterface(), nullptr);
    EXPECT_TRUE(shown->actionInterface()->actionNames().contains(QStringLiteral("Press")));
  }
  dialog.txtGosa->setText(QStringLiteral("150"));
  QAccessible::queryAccessibleInterface(dialog.lblSet)->actionInterface()->doAction(QStringLiteral("Press"));
  EXPECT_TRUE(IsOpen()) << "pressed once control returns to the event loop";
  QCoreApplication::processEvents();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(settings.toleranceMs, "150");
}

}  // namespace
}  // namespace tokeiro
