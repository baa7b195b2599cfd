// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <string>

#include "fake_main_window_link.h"
#include "settings/qt/frm_set.h"
#include "settings/settings_store.h"

namespace tokeiro {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "information_box_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not outlive it at exit.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// What a message box showed, read while it is open; it is then closed with OK.
struct SeenBox {
  bool seen = false;
  QWidget* parent = nullptr;
  bool modal = false;
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
};

void CloseNextBox(SeenBox& seen, int triesLeft = 500) {
  QTimer::singleShot(10, [&seen, triesLeft] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      seen = {true, box->parentWidget(), box->isModal(), box->windowTitle(), box->text(), box->textFormat()};
      box->done(QMessageBox::Ok);
      return;
    }
    if (triesLeft > 0) CloseNextBox(seen, triesLeft - 1);
  });
}

// The program's own path: no box service, so every dialog shows boxes of its own.
TEST(DialogInformationBox, BelongsToTheDialogShowsPlainTextAndBreaksLinesAtLf) {
  App();
  ClientSettings settings = DefaultClientSettings();
  testing::FakeMainWindowLink mainWindow{settings};
  SettingsDialogOpener opener{settings, mainWindow};
  QPointer<frmSet> dialog = opener.Open();
  ASSERT_FALSE(dialog.isNull());

  const struct {
    const char* typed;
    void (frmSet::*click)();
    const char* title;
    const char* text;
  } actions[] = {
      {"<b>a.example</b>", &frmSet::AddServer, "NTPサーバのアドレス追加",
       "<b>a.example</b>\n\n追加しました。"},
      {"b.example", &frmSet::EditServer, "NTPサーバのアドレス編集", "b.example\n\n編集しました。"},
      {"b.example", &frmSet::DeleteServer, "NTPサーバのアドレス削除", "b.example\n\n削除しました。"},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.title);
    dialog->txtServer->setText(QString::fromUtf8(action.typed));
    SeenBox seen;
    CloseNextBox(seen);
    (dialog.data()->*action.click)();
    ASSERT_TRUE(seen.seen) << "no box";
    EXPECT_EQ(seen.parent, dialog.data());
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.title, QString::fromUtf8(action.title));
    EXPECT_EQ(seen.text, QString::fromUtf8(action.text));
    EXPECT_EQ(seen.format, Qt::PlainText);
  }
  dialog->close();
}

}  // namespace
}  // namespace tokeiro
