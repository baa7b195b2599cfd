// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/qt/tray_host_detection.h"
#include "ui/display_probe.h"
#include "ui/qt/notification_area.h"
#include "ui/window_rig.h"

// Runs on a real display with a window manager; TOKEIRO_TEST_TRAY_HOST says
// whether a notification area runs there too, TOKEIRO_TEST_TRAY_KIND which:
// "xembed" (trayer), "sni" (a StatusNotifierWatcher with a host on the
// session bus, whose calls go to TOKEIRO_TEST_WATCHER_LOG) or "none".
namespace tokeiro::window_test {
namespace {

bool TrayHostExpected() { return qEnvironmentVariable("TOKEIRO_TEST_TRAY_HOST") == QStringLiteral("1"); }
QString TrayKind() { return qEnvironmentVariable("TOKEIRO_TEST_TRAY_KIND"); }

void Click(QWidget* widget) {
  const QPointF centre = QRectF(widget->rect()).center();
  QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

class NotificationAreaTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // QDBusConnection's own check for the name at disconnection.
    if (probe_.isConnected()) QDBusConnection::disconnectFromBus(probe_.name());
    MainWindowTest::TearDown();
  }
  void StartShown() {
    Seed("常駐", "する");
    Start();
    ASSERT_TRUE(WaitUntil([&] { return window_->isVisible() && window_->windowHandle()->isExposed(); }));
    if (TrayHostExpected()) {
      ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    }
  }
  NotificationArea& Tray() const { return *window_->findChild<NotificationArea*>(); }
  bool HiddenWithIcon() const { return !window_->isVisible() && Tray().IsShown() && !window_->isMinimized(); }
  bool ShownWithoutIcon() const { return window_->isVisible() && !Tray().IsShown(); }
  // Every report of the tray host, from here on.
  void RecordActivations() {
    QObject::connect(&Tray(), &NotificationArea::Activated, &Tray(),
                     [this](QSystemTrayIcon::ActivationReason reason) { activations_.push_back(reason); });
  }
  bool Reported(QSystemTrayIcon::ActivationReason reason) const {
    return std::find(activations_.begin(), activations_.end(), reason) != activations_.end();
  }
  // A method of the icon's StatusNotifierItem, called through the session bus
  // as a host calls it.
  void CallItem(const QString& service, const char* method) {
    if (!probe_.isConnected()) {
      probe_ =
          QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tokeiro-tray-host"));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QString::fromLatin1(method));
    call << 0 << 0;  // x, y: where the host saw the click
    probe_.asyncCall(call);
  }

  std::vector<QSystemTrayIcon::ActivationReason> activations_;
  QDBusConnection probe_{QString()};
};

// The names the icon registered with the StatusNotifierWatcher, as the mock
// logs the calls.
QStringList RegisteredItems() {
  QFile log(qEnvironmentVariable("TOKEIRO_TEST_WATCHER_LOG"));
  if (!log.open(QIODevice::ReadOnly)) return {};
  QStringList names;
  const QRegularExpression call(QStringLiteral("RegisterStatusNotifierItem \"([^\"]+)\""));
  for (const QRegularExpressionMatch& match : call.globalMatch(QString::fromUtf8(log.readAll()))) {
    names.push_back(match.captured(1));
  }
  return names;
}

TEST_F(NotificationAreaTest, MinimisingHidesIntoTheIconAndActivatingItRestores) {
  if (!TrayHostExpected()) GTEST_SKIP() << "no notification area on this display";
  StartShown();
  window_->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon(); })) << "minimising did not hide into the icon";

  Tray().OnActivated(QSystemTrayIcon::DoubleClick);
  ASSERT_TRUE(WaitUntil([&] { return ShownWithoutIcon(); }));
  EXPECT_FALSE(window_->isMinimized());

  Click(Child<QLabel>("lblState"));
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon(); })) << "a click on the state label hides";
  Tray().OnActivated(QSystemTrayIcon::DoubleClick);
  ASSERT_TRUE(WaitUntil([&] { return ShownWithoutIcon(); }));

  Child<QAction>("mnuTask")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon(); }));
  Child<QAction>("mnuView")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return ShownWithoutIcon(); }));
  EXPECT_EQ(LogText(), "");  // resident and waiting: nothing was logged on the way
}

TEST_F(NotificationAreaTest, ExitingWhileHiddenRemovesTheIconAndSavesThePosition) {
  if (!TrayHostExpected()) GTEST_SKIP() << "no notification area on this display";
  StartShown();
  window_->move(120, 90);
  ASSERT_TRUE(WaitUntil([&] { return window_->pos() == QPoint(120, 90); }));
  Child<QAction>("mnuTask")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon(); }));
  Child<QAction>("mnuEnd")->trigger();
  EXPECT_FALSE(Tray().IsShown());
  EXPECT_EQ(ReadIniValue("Client", "縦位置", "", SettingsFile()), "1350");
  EXPECT_EQ(ReadIniValue("Client", "横位置", "", SettingsFile()), "1800");
}

// The kind of tray the program believes it has is the one Qt's icon uses.
TEST_F(NotificationAreaTest, TheTrayKindIsTheOneOnTheSessionBus) {
  StartShown();
  const TrayHostKind expected =
      TrayKind() == QStringLiteral("sni") ? TrayHostKind::kActivationOnly : TrayHostKind::kClicks;
  EXPECT_EQ(Tray().hostKind(), expected);
  EXPECT_EQ(TrayHostKindOn(QDBusConnection::sessionBus()), expected);
}

// trayer passes on every click: one click leaves the window in the
// notification area, a double-click brings it back where it was.
TEST_F(NotificationAreaTest, OnAnXEmbedTrayOnlyADoubleClickRestores) {
  if (TrayKind() != QStringLiteral("xembed")) GTEST_SKIP() << "no XEmbed tray in use on this display";
  StartShown();
  const WId client = window_->winId();
  ASSERT_TRUE(WaitUntil([&] { return FrameExtents(client).size() == 4; }));
  const auto frameBefore = ScreenTopLeft(FrameOf(client));
  Child<QAction>("mnuTask")->trigger();
  // Embedded once the tray has placed it: trayer stands at the screen's bottom
  // right, the icon starts at 0,0.
  ASSERT_TRUE(WaitUntil([&] {
    const QRect icon = Tray().IconGeometry();
    return HiddenWithIcon() && !icon.isEmpty() && icon.topLeft() != QPoint(0, 0);
  })) << "the tray did not show the icon";
  RecordActivations();
  const QPoint icon = Tray().IconGeometry().center();
  const QStringList at = {QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y())};

  XdoTool(at + QStringList{QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(WaitUntil([&] { return Reported(QSystemTrayIcon::Trigger); }))
      << "the click did not reach the icon";
  RunEventsFor(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
               200);  // ms: no second click follows
  EXPECT_TRUE(HiddenWithIcon()) << "a single click restored the window";
  EXPECT_FALSE(Reported(QSystemTrayIcon::DoubleClick));

  // Two clicks 80 ms apart, well inside the double-click interval.
  XdoTool(at + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                           QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
  ASSERT_TRUE(WaitUntil([&] { return ShownWithoutIcon(); })) << "a double-click did not restore the window";
  EXPECT_TRUE(Reported(QSystemTrayIcon::DoubleClick));
  ASSERT_TRUE(WaitUntil([&] { return IsViewable(client) && FrameExtents(client).size() == 4; }));
  RunEventsFor(300);  // ms
  EXPECT_EQ(ScreenTopLeft(FrameOf(client)), frameBefore) << "restored elsewhere";
}

// A StatusNotifierItem host sends one activation for a click and never a
// double-click: the activation restores, the secondary one does not.
TEST_F(NotificationAreaTest, OnAStatusNotifierHostTheActivationRestores) {
  if (TrayKind() != QStringLiteral("sni")) GTEST_SKIP() << "no StatusNotifierItem host on this session bus";
  StartShown();
  const qsizetype earlier = RegisteredItems().size();  // the icons of earlier tests
  Child<QAction>("mnuTask")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon() && RegisteredItems().size() > earlier; }))
      << "the icon did not register with the StatusNotifierWatcher";
  const QString item = RegisteredItems().back();
  RecordActivations();

  CallItem(item, "SecondaryActivate");
  ASSERT_TRUE(WaitUntil([&] { return Reported(QSystemTrayIcon::MiddleClick); }));
  EXPECT_TRUE(HiddenWithIcon());

  CallItem(item, "Activate");
  ASSERT_TRUE(WaitUntil([&] { return ShownWithoutIcon(); })) << "the activation did not restore the window";
  EXPECT_TRUE(Reported(QSystemTrayIcon::Trigger));
  EXPECT_FALSE(window_->isMinimized());
}

TEST_F(NotificationAreaTest, WithoutANotificationAreaTheWindowMinimisesToTheTaskbar) {
  if (TrayHostExpected()) GTEST_SKIP() << "this display has a notification area";
  StartShown();
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  window_->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return window_->isMinimized(); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Tray().IsShown());
  window_->showNormal();
  ASSERT_TRUE(WaitUntil([&] { return !window_->isMinimized(); }));
  Child<QAction>("mnuTask")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return window_->isMinimized(); }));
  EXPECT_EQ(LogText(), "通知領域が利用できないため、タスクバーに最小化します。\r\n");  // said once
}

}  // namespace
}  // namespace tokeiro::window_test
