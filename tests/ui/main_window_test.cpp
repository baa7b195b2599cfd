// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <iterator>
#include <optional>
#include <string>

#include "counting_file_calls.h"
#include "settings/fixed_addresses.h"
#include "settings/qt/frm_set.h"
#include "ui/qt/main_window_layout.h"
#include "ui/qt/notification_area.h"
#include "ui/window_rig.h"
#include "widgets/control_placement.h"
#include "widgets/label_button.h"
#include "widgets/twips.h"

namespace tokeiro::window_test {
namespace {

NotificationArea& TrayOf(const frmMain& window) { return *window.findChild<NotificationArea*>(); }

TEST_F(MainWindowTest, FirstRunCreatesBothFilesOpensTheDialogAndPlacesTheWindowTopLeft) {
  Start();
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
  EXPECT_EQ(ReadBytes(dir_ / kServerListFileName),
            std::string(kDefaultServers[0]) + "\r\n" + kDefaultServers[1] + "\r\n" + kDefaultServers[2]);
  ASSERT_NE(window_->findChild<frmSet*>(), nullptr);
  EXPECT_TRUE(window_->findChild<frmSet*>()->isVisible());
  EXPECT_EQ(window_->pos(), QPoint(0, 0));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Tokeiro - v1.00β版"));
  EXPECT_EQ(Child<QComboBox>("cboServer")->currentText().toStdString(), kDefaultServers[0]);
  EXPECT_EQ(Child<QLabel>("lblState")->text(), QStringLiteral("停止中"));
  EXPECT_EQ(LogText(), "");
}

TEST_F(MainWindowTest, WhatTheDialogAppliesReachesBothFilesAtClose) {
  Start();  // a first run opens the dialog
  frmSet* dialog = window_->findChild<frmSet*>();
  ASSERT_NE(dialog, nullptr);
  dialog->txtNtpPort->setText(QStringLiteral("0124"));
  dialog->txtGosa->setText(QStringLiteral("150"));
  dialog->chkAlways->setChecked(true);
  dialog->txtServer->setText(QStringLiteral("127.0.0.1:4123"));
  dialog->AddServer();
  dialog->Apply();
  EXPECT_EQ(Child<QComboBox>("cboServer")->count(), 4);
  EXPECT_TRUE(Child<QPushButton>("chkAlways")->isChecked());
  EXPECT_TRUE(minuteTimer_.IsArmed());
  // Applying changes memory only.
  EXPECT_EQ(ReadIniValue("Client", "サーバポート", "", SettingsFile()), "123");

  window_->close();
  EXPECT_EQ(ReadIniValue("Client", "サーバポート", "", SettingsFile()), "124");
  EXPECT_EQ(ReadIniValue("Client", "許容誤差", "", SettingsFile()), "150");
  EXPECT_EQ(ReadIniValue("Client", "常駐", "", SettingsFile()), "する");
  EXPECT_EQ(ReadBytes(dir_ / kServerListFileName), std::string(kDefaultServers[0]) + "\r\n" +
                                                       kDefaultServers[1] + "\r\n" + kDefaultServers[2] +
                                                       "\r\n127.0.0.1:4123");
}

// The forms' figures, twips; the window's table must hold exactly these.
TEST(frmMainLayout, TheTableHoldsTheFormsFigures) {
  EXPECT_EQ(kMainClientWidth, 7215);
  EXPECT_EQ(kMainClientHeight, 4095);
  const struct {
    const char* name;
    int left, top, width, height;
    bool sizedToText;
  } figures[] = {
      {"Label1_0", 135, 90, 2940, 240, true},   {"cboServer", 3180, 30, 3960, 360, false},
      {"chkAlways", 90, 465, 1245, 315, false}, {"chkOffset", 1470, 465, 1665, 315, false},
      {"lblState", 3180, 450, 1155, 360, true}, {"lblStop", 4380, 465, 1245, 315, false},
      {"lblSet", 5730, 465, 615, 315, false},   {"lblEnd", 6450, 465, 615, 315, false},
      {"txtLog", 90, 885, 7035, 2985, false},
  };
  ASSERT_EQ(std::size(kMainWindowLayout), std::size(figures));
  for (std::size_t i = 0; i < std::size(figures); ++i) {
    const ControlPlacement& row = kMainWindowLayout[i];
    SCOPED_TRACE(figures[i].name);
    EXPECT_STREQ(row.name, figures[i].name);
    EXPECT_EQ(QRect(row.left, row.top, row.width, row.height),
              QRect(figures[i].left, figures[i].top, figures[i].width, figures[i].height));
    EXPECT_EQ(row.sizedToText, figures[i].sizedToText);
    EXPECT_STREQ(row.parent, "clientArea");
  }
}

TEST_F(MainWindowTest, EveryControlStandsWhereItsRowPlacesIt) {
  Seed("常駐", "しない");  // not a first run: no dialog in the way
  Start();
  const double tpp = TwipsPerPixel(window_.get());
  for (const ControlPlacement& row : kMainWindowLayout) {
    SCOPED_TRACE(row.name);
    const auto* parent = Child<QWidget>(row.parent);
    ASSERT_NE(parent, nullptr);
    const auto* control =
        parent->findChild<QWidget*>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr);
    const QRect place = TwipsRect(row.left, row.top, row.width, row.height, tpp);
    EXPECT_EQ(control->pos(), place.topLeft());
    EXPECT_EQ(control->size(), row.sizedToText ? control->sizeHint() : place.size());
  }
  EXPECT_EQ(window_->centralWidget()->size(),
            QSize(TwipsToPixels(kMainClientWidth, tpp), TwipsToPixels(kMainClientHeight, tpp)));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());  // a fixed border
  EXPECT_FALSE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(Child<QComboBox>("cboServer")->toolTip(),
            QStringLiteral("NTPサーバのURL/IPアドレス。\":\"の後にポート番号の指定も可能です。"));
  EXPECT_TRUE(Child<QPushButton>("chkAlways")->isCheckable());
  EXPECT_TRUE(Child<QLabel>("lblState")->font().bold());
}

TEST_F(MainWindowTest, MenusStandInOrderWithTheWebLinksAtTheRightAndTheIconMenuHidden) {
  Seed("常駐", "しない");
  Start();
  const QList<QAction*> bar = window_->menuBar()->actions();
  ASSERT_EQ(bar.size(), 1);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("ﾀｽｸﾄﾚｲへ"));

  auto* right = qobject_cast<QMenuBar*>(window_->menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(right->actions().size(), 1);
  QMenu* site = right->actions()[0]->menu();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->title(), QStringLiteral("WEB(´∀｀)"));
  const QList<QAction*> siteEntries = site->actions();
  ASSERT_EQ(siteEntries.size(), 3);
  ASSERT_NE(siteEntries[0]->menu(), nullptr);
  EXPECT_EQ(siteEntries[0]->menu()->actions().size(), 3);
  EXPECT_TRUE(siteEntries[1]->isSeparator());
  ASSERT_NE(siteEntries[2]->menu(), nullptr);
  EXPECT_EQ(siteEntries[2]->menu()->actions().size(), 2);

  QStringList iconMenu;
  for (QAction* action : Child<QMenu>("mnudummy")->actions()) iconMenu << action->text();
  EXPECT_EQ(iconMenu, (QStringList{QStringLiteral("ホームページ"), QString(), QStringLiteral("表示"),
                                   QStringLiteral("設定"), QString(), QStringLiteral("終了")}));

  Child<QAction>("mnuLinkA_0")->trigger();
  Child<QAction>("mnuLinkB_1")->trigger();
  EXPECT_EQ(urls_.opened, (std::vector<std::string>{settings_.homePageAddr,
                                                    WebLinkAddress(settings_, WebLinkGroup::kFriend, 1)}));
}

TEST_F(MainWindowTest, ResidentAtStartupWaitsSilently) {
  Seed("常駐", "する");
  Seed("オフセット有効", "する");
  Start();
  EXPECT_TRUE(Child<QPushButton>("chkAlways")->isChecked());
  EXPECT_TRUE(Child<QPushButton>("chkOffset")->isChecked());
  EXPECT_EQ(Child<QLabel>("lblState")->text(), QStringLiteral("待機中"));
  EXPECT_TRUE(minuteTimer_.IsArmed());
  EXPECT_EQ(minuteTimer_.IntervalMs(), 60000);
  EXPECT_EQ(window_->residentState().minutesLeft, 10);
  EXPECT_EQ(LogText(), "");  // no schedule line while starting
  EXPECT_TRUE(window_->residentState().formReady);
  EXPECT_EQ(window_->findChild<frmSet*>(), nullptr);
}

TEST_F(MainWindowTest, ConnectAtStartupSendsToTheFirstServerAtOnce) {
  Seed("起動時", "する");
  Seed("常駐", "する");
  SeedServers("127.0.0.1:12345\r\n127.0.0.1:23456");
  Start();
  ASSERT_EQ(socket_.opens().size(), 1u);
  EXPECT_EQ(socket_.opens()[0].server, 0x7F000001u);
  EXPECT_EQ(socket_.opens()[0].port, 12345);
  ASSERT_EQ(socket_.sent().size(), 1u);
  EXPECT_EQ(socket_.sent()[0].size(), 48u);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("切断"));
  EXPECT_EQ(Child<QLabel>("lblState")->text(), QStringLiteral("動作中"));
  EXPECT_FALSE(minuteTimer_.IsArmed());  // the countdown of the stored setting was stopped
  EXPECT_EQ(LogText(), ">>接続開始>>\r\n");
}

TEST_F(MainWindowTest, ClosingSavesThePositionAndKeepsWhatTheProgramDoesNotKnow) {
  Seed("常駐", "しない");
  {
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::app);
    out << "; a comment\r\n[Other]\r\nkey=value\r\n";
  }
  Start();
  window_->move(150, 75);
  window_->close();
  const std::string bytes = ReadBytes(SettingsFile());
  EXPECT_NE(bytes.find("; a comment\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("[Other]\r\nkey=value\r\n"), std::string::npos);
  EXPECT_EQ(ReadIniValue("Client", "縦位置", "", SettingsFile()), "1125");
  EXPECT_EQ(ReadIniValue("Client", "横位置", "", SettingsFile()), "2250");
}

// A position at or beyond the ends of the twips range is saved on its own side,
// not wrapped round in the conversions between twips and pixels. A stored one
// is first brought onto the screen: the negative end to its left and top edges.
TEST_F(MainWindowTest, APositionAtTheEndsOfTheTwipsRangeIsSavedOnItsOwnSide) {
  struct Case {
    const char* stored;
    std::optional<QPoint> movedTo;  // pixels, after the start
    bool negative;
  };
  const Case cases[] = {
      {"-2147483648", std::nullopt, true},
      {"2147483647", std::nullopt, false},
      // Beyond 2^31 twips at 15 twips a pixel.
      {"0", QPoint(-143165600, -143165600), true},
      {"0", QPoint(143165600, 143165600), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.movedTo ? " moved" : ""));
    Seed("常駐", "しない");
    Seed("縦位置", c.stored);
    Seed("横位置", c.stored);
    Start();
    if (c.movedTo) window_->move(*c.movedTo);
    window_->close();
    window_.reset();
    for (const char* key : {"縦位置", "横位置"}) {
      const std::string saved = ReadIniValue("Client", key, "", SettingsFile());
      ASSERT_FALSE(saved.empty()) << key;
      const long long value = std::stoll(saved);
      const bool onItsSide = c.negative ? (c.movedTo ? value < 0 : value == 0) : value > 0;
      EXPECT_TRUE(onItsSide) << key << "=" << saved;
    }
  }
}

TEST_F(MainWindowTest, AFailedExchangeWithoutResidentModeClosesTheWindowFiveSecondsLater) {
  Seed("常駐", "しない");
  SeedServers("127.0.0.1:");  // no port: the request fails
  Start();
  Child<LabelButton>("lblStop")->Clicked();
  EXPECT_TRUE(exitTimer_.IsArmed());
  EXPECT_EQ(exitTimer_.IntervalMs(), 5000);
  EXPECT_EQ(Child<QLabel>("lblState")->text(), QStringLiteral("停止中"));
  ASSERT_TRUE(exitTimer_.Fire());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(ReadIniValue("Client", "常駐", "", SettingsFile()), "しない");
}

TEST_F(MainWindowTest, AClickDuringTheExitWaitOrTheCountdownStopsItAndConnects) {
  for (const char* resident : {"しない", "する"}) {
    SCOPED_TRACE(resident);
    Seed("常駐", resident);
    SeedServers("127.0.0.1:");  // no port: the first request fails and schedules
    Start();
    Child<LabelButton>("lblStop")->Clicked();
    FakeTimer& armed = std::string(resident) == "する" ? minuteTimer_ : exitTimer_;
    ASSERT_TRUE(armed.IsArmed());
    Child<QComboBox>("cboServer")->setEditText(QStringLiteral("127.0.0.1:123"));
    const std::size_t sentBefore = socket_.sent().size();
    Child<LabelButton>("lblStop")->Clicked();
    EXPECT_FALSE(minuteTimer_.IsArmed());
    EXPECT_FALSE(exitTimer_.IsArmed());
    EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("切断"));
    EXPECT_EQ(socket_.sent().size(), sentBefore + 1);
    window_.reset();
  }
}

TEST_F(MainWindowTest, TheSettingsCommandCancelsAPendingExitAndShowsTheDialog) {
  Seed("常駐", "しない");
  SeedServers("127.0.0.1:");
  Start();
  Child<LabelButton>("lblStop")->Clicked();
  ASSERT_TRUE(exitTimer_.IsArmed());
  Child<LabelButton>("lblSet")->Clicked();
  EXPECT_FALSE(exitTimer_.IsArmed());
  ASSERT_NE(window_->findChild<frmSet*>(), nullptr);
  EXPECT_TRUE(window_->findChild<frmSet*>()->isVisible());
}

TEST_F(MainWindowTest, TheDialogsPushRunsTheResidentHandlingOnlyOnAChange) {
  Seed("常駐", "しない");
  Start();
  window_->SetChkAlways(false);
  EXPECT_EQ(LogText(), "");
  window_->SetChkAlways(true);
  EXPECT_EQ(LogText(), "10分後に調整します - 10min\r\n");
  EXPECT_TRUE(minuteTimer_.IsArmed());
  window_->ReplaceCboServerItems({"b.example", "a.example"});
  auto* combo = Child<QComboBox>("cboServer");
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), QStringLiteral("b.example"));
}

TEST_F(MainWindowTest, WithoutANotificationAreaHidingMinimisesAndSaysSoOnce) {
  Seed("常駐", "しない");
  Start();
  ASSERT_FALSE(TrayOf(*window_).Available());  // offscreen has none
  window_->HideToNotificationArea();
  window_->RestoreFromNotificationArea();
  window_->HideToNotificationArea();
  EXPECT_EQ(LogText(), "通知領域が利用できないため、タスクバーに最小化します。\r\n");
  EXPECT_FALSE(TrayOf(*window_).IsShown());
}

#ifdef _WIN32
// Windows always has a notification area: hiding puts the icon there, not the
// window on the taskbar. Registered on the windows platform under Wine.
TEST_F(MainWindowTest, OnWindowsHidingGoesIntoTheNotificationAreaAndBack) {
  if (QGuiApplication::platformName() != QStringLiteral("windows")) {
    GTEST_SKIP()
        << "offscreen has no notification area; MainWindowTest.OnWindows* run on the windows platform";
  }
  Seed("常駐", "しない");
  Start();
  ASSERT_TRUE(TrayOf(*window_).Available());
  window_->HideToNotificationArea();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(TrayOf(*window_).IsShown());
  window_->RestoreFromNotificationArea();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(TrayOf(*window_).IsShown());
  EXPECT_EQ(LogText(), "") << "no word of a missing notification area";
}
#endif

// How the event loop ends without a click on the close box. A session
// manager's quit request (XSMP "Die") reaches Qt as a Quit event, which closes
// only visible windows; exit() closes none; at the end of a Windows session
// (WM_ENDSESSION) Qt emits aboutToQuit itself, and the process is gone once
// that returns.
enum class LoopEnd { kSessionManagerQuit, kExit, kWindowsSessionEnd };

struct LoopEndCase {
  const char* name;
  LoopEnd end;
  bool hidden;  // in the notification area
};
void PrintTo(const LoopEndCase& c, std::ostream* out) { *out << c.name; }

class EventLoopEndTest : public MainWindowTest, public ::testing::WithParamInterface<LoopEndCase> {
 protected:
  testing::CountingFileCalls calls_;
};

// On Windows the settings file is written key by key through the system's
// profile functions, past the file calls; the server list still counts there.
#ifdef _WIN32
constexpr int kSettingsFileSavesSeen = 0;
#else
constexpr int kSettingsFileSavesSeen = 1;
#endif

TEST_P(EventLoopEndTest, RunsTheShutdownOnce) {
  Seed("常駐", "する");
  settingsFileCalls_ = &calls_;
  Start();
  window_->move(150, 75);
  if (GetParam().hidden) window_->hide();  // offscreen has no notification area to hide in
  ASSERT_EQ(calls_.Saves(kSettingsFileName), kSettingsFileSavesSeen);  // the start-up save
  ASSERT_EQ(calls_.Saves(kServerListFileName), 1);

  switch (GetParam().end) {
    case LoopEnd::kSessionManagerQuit:
      QTimer::singleShot(0, qApp, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
      });
      QApplication::exec();
      break;
    case LoopEnd::kExit:
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
      QApplication::exec();
      break;
    case LoopEnd::kWindowsSessionEnd: {
      const int aboutToQuit = QCoreApplication::staticMetaObject.indexOfSignal("aboutToQuit()");
      qApp->qt_metacall(QMetaObject::InvokeMetaMethod, aboutToQuit, nullptr);
      break;
    }
  }

  EXPECT_EQ(calls_.Saves(kSettingsFileName), 2 * kSettingsFileSavesSeen);
  EXPECT_EQ(calls_.Saves(kServerListFileName), 2);
  EXPECT_EQ(ReadIniValue("Client", "縦位置", "", SettingsFile()), "1125");
  EXPECT_EQ(ReadIniValue("Client", "横位置", "", SettingsFile()), "2250");
  EXPECT_FALSE(TrayOf(*window_).IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    HoweverItEnds, EventLoopEndTest,
    ::testing::Values(LoopEndCase{"SessionManagerQuitShown", LoopEnd::kSessionManagerQuit, false},
                      LoopEndCase{"SessionManagerQuitHidden", LoopEnd::kSessionManagerQuit, true},
                      LoopEndCase{"ExitShown", LoopEnd::kExit, false},
                      LoopEndCase{"ExitHidden", LoopEnd::kExit, true},
                      LoopEndCase{"WindowsSessionEndShown", LoopEnd::kWindowsSessionEnd, false},
                      LoopEndCase{"WindowsSessionEndHidden", LoopEnd::kWindowsSessionEnd, true}),
    [](const ::testing::TestParamInfo<LoopEndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tokeiro::window_test
