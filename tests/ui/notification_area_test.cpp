#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWindow>
#include <functional>

#include "ui/notification_area.h"
#include "ui/window_rig.h"

// Runs on a real display with a window manager; TOKEIRO_TEST_TRAY_HOST says
// whether a notification area runs there too.
namespace tokeiro::window_test {
namespace {

bool TrayHostExpected() { return qEnvironmentVariable("TOKEIRO_TEST_TRAY_HOST") == QStringLiteral("1"); }

// Lets the window manager and the tray host answer; false when `done` never holds.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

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
  void StartShown() {
    Seed("常駐", "する");
    Start();
    ASSERT_TRUE(WaitUntil([&] { return window_->isVisible() && window_->windowHandle()->isExposed(); }));
    if (TrayHostExpected()) {
      ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    }
  }
  bool HiddenWithIcon() const {
    return !window_->isVisible() && window_->notificationArea().IsShown() && !window_->isMinimized();
  }
  bool ShownWithoutIcon() const { return window_->isVisible() && !window_->notificationArea().IsShown(); }
};

TEST_F(NotificationAreaTest, MinimisingHidesIntoTheIconAndActivatingItRestores) {
  if (!TrayHostExpected()) GTEST_SKIP() << "no notification area on this display";
  StartShown();
  window_->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon(); })) << "minimising did not hide into the icon";

  window_->notificationArea().OnActivated(QSystemTrayIcon::Trigger);
  ASSERT_TRUE(WaitUntil([&] { return ShownWithoutIcon(); }));
  EXPECT_FALSE(window_->isMinimized());

  Click(Child<QLabel>("lblState"));
  ASSERT_TRUE(WaitUntil([&] { return HiddenWithIcon(); })) << "a click on the state label hides";
  window_->notificationArea().OnActivated(QSystemTrayIcon::DoubleClick);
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
  EXPECT_FALSE(window_->notificationArea().IsShown());
  EXPECT_EQ(ReadIniValue("Client", "縦位置", "", SettingsFile()), "1350");
  EXPECT_EQ(ReadIniValue("Client", "横位置", "", SettingsFile()), "1800");
}

TEST_F(NotificationAreaTest, WithoutANotificationAreaTheWindowMinimisesToTheTaskbar) {
  if (TrayHostExpected()) GTEST_SKIP() << "this display has a notification area";
  StartShown();
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  window_->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return window_->isMinimized(); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->notificationArea().IsShown());
  window_->showNormal();
  ASSERT_TRUE(WaitUntil([&] { return !window_->isMinimized(); }));
  Child<QAction>("mnuTask")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return window_->isMinimized(); }));
  EXPECT_EQ(LogText(), "通知領域が利用できないため、タスクバーに最小化します。\r\n");  // said once
}

}  // namespace
}  // namespace tokeiro::window_test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
