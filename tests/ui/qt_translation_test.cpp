// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <memory>

#include "ui/window_rig.h"
#include "widgets/qt_translation.h"

// Qt's own texts in the main window, loaded as the program loads them: from
// the system's Qt translations, and on Windows from the folder "translations"
// beside the program (this test then runs from a copy of the program's folder).
namespace tokeiro::window_test {
namespace {

// The items' texts without their shortcuts, which each platform spells its own way.
QStringList ItemTexts(QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator()) texts.push_back(action->text().section(QLatin1Char('\t'), 0, 0));
  }
  return texts;
}

class QtTranslationTest : public MainWindowTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(InstallQtJapaneseTranslation(*qApp))
        << "no qtbase_ja.qm in " << QtTranslationsDirectory().toStdString();
  }
};

TEST_F(QtTranslationTest, TheContextMenusAreJapanese) {
  Start();
  auto* log = window_->findChild<QPlainTextEdit*>();
  ASSERT_NE(log, nullptr);
  const std::unique_ptr<QMenu> logMenu(log->createStandardContextMenu());
  auto* server = Child<QComboBox>("cboServer");
  ASSERT_NE(server, nullptr);
  ASSERT_NE(server->lineEdit(), nullptr);
  const std::unique_ptr<QMenu> serverMenu(server->lineEdit()->createStandardContextMenu());
  EXPECT_EQ(ItemTexts(*logMenu), (QStringList{QStringLiteral("コピー(&C)"), QStringLiteral("すべてを選択")}));
  EXPECT_EQ(
      ItemTexts(*serverMenu),
      (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直す(&R)"),
                   QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                   QStringLiteral("貼り付け(&P)"), QStringLiteral("削除"), QStringLiteral("すべてを選択")}));
}

}  // namespace
}  // namespace tokeiro::window_test
