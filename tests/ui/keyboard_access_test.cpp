// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// The main window from the keyboard and as assistive technology sees it,
// offscreen: keys go to the focused control as the window system's do (the
// real keyboard's path is the desktop walk-through's), and the accessibility
// events are caught where the platform's bridge would take them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "qt_event_loop.h"
#include "settings/qt/frm_set.h"
#include "ui/qt/log_announcer.h"
#include "ui/qt/log_view.h"
#include "ui/window_rig.h"
#include "widgets/label_button.h"

namespace tokeiro::window_test {
namespace {

using testing::RunEventsUntil;

// Every accessibility event, as the platform's bridge would get it.
struct CaughtEvent {
  QAccessible::Event type;
  QObject* object;
  int position;
  QString text;
};
std::vector<CaughtEvent>* caught = nullptr;

void CatchEvent(QAccessibleEvent* event) {
  if (caught == nullptr) return;
  CaughtEvent entry{event->type(), event->object(), -1, {}};
  if (event->type() == QAccessible::TextInserted) {
    const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
    entry.position = inserted->changePosition();
    entry.text = inserted->textInserted();
  }
  caught->push_back(entry);
}

class KeyboardAccessTest : public MainWindowTest {
 protected:
  void SetUp() override {
    QAccessible::setActive(true);
    QAccessible::installUpdateHandler(CatchEvent);
    caught = &events_;
  }
  void TearDown() override {
    caught = nullptr;
    QAccessible::installUpdateHandler(nullptr);
    MainWindowTest::TearDown();
  }

  void StartActive() {
    Seed("常駐", "する");  // no five-second exit after an exchange
    SeedServers("127.0.0.1:12345");
    Start();
    window_->activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return QApplication::activeWindow() == window_.get(); }));
  }

  // A key as the keyboard sends it: to the focused control, or to the open
  // pop-up, a press after the shortcut check that every press gets first.
  static void Send(QEvent::Type type, int key, bool autoRepeat = false,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QString text;
    if (key == Qt::Key_Space) text = QStringLiteral(" ");
    if (key == Qt::Key_Return) text = QStringLiteral("\r");
    QWidget* target = QApplication::activePopupWidget();
    if (target != nullptr && target->focusWidget() != nullptr) target = target->focusWidget();
    if (target == nullptr) target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    if (type == QEvent::KeyPress) {
      QKeyEvent check(QEvent::ShortcutOverride, key, modifiers, text, autoRepeat);
      check.ignore();
      QApplication::sendEvent(target, &check);
    }
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &event);
  }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Send(QEvent::KeyPress, key, false, modifiers);
    Send(QEvent::KeyRelease, key, false, modifiers);
  }
  void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RunEventsUntil([&] {
      return QApplication::focusWidget() == widget->focusProxy() || QApplication::focusWidget() == widget;
    }));
  }

  std::size_t Sent() const { return socket_.sent().size(); }
  QColor BackOf(const char* name) const { return Child<QWidget>(name)->palette().color(QPalette::Window); }

  std::vector<CaughtEvent> events_;
};

TEST_F(KeyboardAccessTest, TabVisitsEveryControlInReadingOrderAndAClickTakesNoFocus) {
  StartActive();
  FocusOn(Child<QWidget>("cboServer"));
  const char* expected[] = {"chkAlways", "chkOffset", "lblState", "lblStop",
                            "lblSet",    "lblEnd",    "txtLog",   "cboServer"};
  for (const char* name : expected) {
    Press(Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << name;
    // The combo box's text box takes the focus for it.
    const QWidget* owner =
        focus->parentWidget() == Child<QWidget>("cboServer") ? focus->parentWidget() : focus;
    EXPECT_EQ(owner->objectName(), QString::fromLatin1(name));
  }
  for (const char* name : {"lblStop", "lblSet", "lblEnd", "lblState"}) {
    EXPECT_EQ(Child<QWidget>(name)->focusPolicy(), Qt::TabFocus) << name;
  }
}

TEST_F(KeyboardAccessTest, SpaceActsOnReleaseEnterOnPressAndARepeatedKeyDoesNothing) {
  StartActive();
  const QColor rest = BackOf("lblStop");
  FocusOn(Child<QWidget>("lblStop"));

  Send(QEvent::KeyPress, Qt::Key_Space);
  EXPECT_EQ(Sent(), 0u) << "Space acts on its release";
  // Held down: the repeats come as release and press pairs.
  for (int i = 0; i < 5; ++i) {
    Send(QEvent::KeyRelease, Qt::Key_Space, true);
    Send(QEvent::KeyPress, Qt::Key_Space, true);
  }
  EXPECT_EQ(Sent(), 0u);
  Send(QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("切断"));
  EXPECT_EQ(BackOf("lblStop"), rest) << "a key changes no colour";

  Send(QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("接続")) << "Enter cancels at once";
  Send(QEvent::KeyPress, Qt::Key_Return, true);
  Send(QEvent::KeyRelease, Qt::Key_Return);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("接続"));
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(BackOf("lblStop"), rest);

  // A Space pressed on one button and released on another presses neither.
  Send(QEvent::KeyPress, Qt::Key_Space);
  FocusOn(Child<QWidget>("lblEnd"));
  Send(QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Sent(), 1u);

  Press(Qt::Key_Space);  // 終了
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(KeyboardAccessTest, AFocusedLabelButtonDrawsADottedRectangleInsideItsBorderAndNothingElseChanges) {
  StartActive();
  auto* button = Child<LabelButton>("lblSet");
  FocusOn(Child<QWidget>("lblStop"));
  const QImage plain = button->grab().toImage();
  FocusOn(button);
  const QImage focused = button->grab().toImage();
  ASSERT_EQ(plain.size(), focused.size());
  // The ring: one pixel inside the one-pixel border, every other pixel drawn.
  const QRect ring = button->contentsRect().adjusted(1, 1, -1, -1);
  int changedOutside = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      const bool onRing =
          ((y == ring.top() || y == ring.bottom()) && x >= ring.left() && x <= ring.right()) ||
          ((x == ring.left() || x == ring.right()) && y >= ring.top() && y <= ring.bottom());
      if (!onRing && plain.pixel(x, y) != focused.pixel(x, y)) ++changedOutside;
    }
  }
  EXPECT_EQ(changedOutside, 0);
  // Dotted: along the top edge no two neighbours drawn (where the caption's ink
  // reaches the edge, a dot does not show).
  int dots = 0;
  bool previous = false;
  for (int x = ring.left(); x <= ring.right(); ++x) {
    const bool dot = focused.pixel(x, ring.top()) != plain.pixel(x, ring.top());
    EXPECT_FALSE(dot && previous) << "x " << x;
    dots += dot ? 1 : 0;
    previous = dot;
  }
  EXPECT_GE(dots, ring.width() / 3);
}

TEST_F(KeyboardAccessTest, EnterInTheServerBoxConnectsAndCancelsButNotForTheListOrAComposition) {
  StartActive();
  auto* box = Child<QComboBox>("cboServer");
  FocusOn(box);
  Press(Qt::Key_Return);
  EXPECT_EQ(Sent(), 1u);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("切断"));
  Send(QEvent::KeyPress, Qt::Key_Return, true);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("切断")) << "a repeat does nothing";
  Press(Qt::Key_Return);
  EXPECT_EQ(Child<QLabel>("lblStop")->text(), QStringLiteral("接続")) << "a second Enter cancels";
  EXPECT_EQ(box->count(), 1) << "nothing is added to the list";

  // An input method's composition takes the Enter that ends it.
  QInputMethodEvent composing(QStringLiteral("とけい"), {});
  QApplication::sendEvent(box, &composing);
  Press(Qt::Key_Return);
  EXPECT_EQ(Sent(), 1u);
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("時計"));
  QApplication::sendEvent(box, &committed);

  box->showPopup();
  ASSERT_TRUE(RunEventsUntil([&] { return box->view()->isVisible(); }));
  Press(Qt::Key_Return);  // picks the entry and closes the list
  EXPECT_EQ(Sent(), 1u);
  EXPECT_FALSE(box->view()->isVisible());
  Press(Qt::Key_Return);
  EXPECT_EQ(Sent(), 2u);
}

TEST_F(KeyboardAccessTest, AltAndF10OpenTheMenuBarAndRightReachesTheWebLinks) {
  StartActive();
  QMenuBar* bar = window_->menuBar();
  auto* web = Child<QMenu>("mnuSite");
  for (const int key : {Qt::Key_Alt, Qt::Key_F10}) {
    SCOPED_TRACE(key == Qt::Key_Alt ? "Alt" : "F10");
    FocusOn(Child<QWidget>("cboServer"));
    Press(key);
    ASSERT_EQ(bar->activeAction(), Child<QAction>("mnuTask"));
    EXPECT_TRUE(bar->hasFocus());
    Press(Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == Child<QWidget>("cboServer") || focus->parentWidget() == Child<QWidget>("cboServer"))
        << "Esc gives the focus back";
  }
  // Enter runs ﾀｽｸﾄﾚｲへ: without a notification area the window goes to the taskbar.
  Press(Qt::Key_F10);
  Press(Qt::Key_Return);
  ASSERT_TRUE(RunEventsUntil([&] { return window_->isMinimized() || !window_->isVisible(); }));
  window_->showNormal();
  window_->activateWindow();
  ASSERT_TRUE(RunEventsUntil([&] { return QApplication::activeWindow() == window_.get(); }));

  // Where the pop-up menu takes the activation (offscreen), the way back with
  // Left is the desktop walk-through's.
  Press(Qt::Key_F10);
  Press(Qt::Key_Right);
  ASSERT_TRUE(RunEventsUntil([&] { return web->isVisible(); }));
  EXPECT_EQ(bar->activeAction(), nullptr);
  Press(Qt::Key_Left);
  EXPECT_FALSE(web->isVisible());
}

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

TEST_F(KeyboardAccessTest, ScreenReadersSeeButtonsWithNamesAndAPressThatActs) {
  StartActive();
  struct Case {
    const char* name;
    QString accessibleName;
    QString description;
  };
  const Case cases[] = {
      {"lblStop", QStringLiteral("接続"), QString()},
      {"lblSet", QStringLiteral("設定"), QString()},
      {"lblEnd", QStringLiteral("終了"), QString()},
      {"lblState", QStringLiteral("隠す"), QStringLiteral("待機中")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* button = Accessible(Child<QWidget>(c.name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), c.accessibleName);
    EXPECT_EQ(button->text(QAccessible::Description), c.description);
    EXPECT_TRUE(button->state().focusable);
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QStringLiteral("Press")));
  }
  QAccessibleInterface* box = Accessible(Child<QWidget>("cboServer"));
  EXPECT_EQ(box->role(), QAccessible::ComboBox);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("NTPサーバのURL/IPアドレス"));
  EXPECT_EQ(box->text(QAccessible::Value), Child<QComboBox>("cboServer")->currentText());
  EXPECT_EQ(box->childCount(), 2);
  EXPECT_EQ(Accessible(Child<QWidget>("txtLog"))->text(QAccessible::Name), QStringLiteral("ログ"));
  // The web links' own menu bar, in the corner of the main one, is reachable too.
  QAccessibleInterface* frame = Accessible(window_.get());
  ASSERT_NE(frame, nullptr);
  QAccessibleInterface* webBar = Accessible(window_->menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(webBar, nullptr);
  const int webBarIndex = frame->indexOfChild(webBar);
  ASSERT_GE(webBarIndex, 0);
  EXPECT_EQ(frame->child(webBarIndex), webBar);
  ASSERT_EQ(webBar->childCount(), 1);
  EXPECT_EQ(webBar->child(0)->text(QAccessible::Name), QStringLiteral("WEB(´∀｀)"));
  QAccessibleInterface* trayMenu = Accessible(Child<QMenu>("mnudummy"));
  ASSERT_NE(trayMenu, nullptr);
  QStringList trayItems;
  for (int i = 0; i < trayMenu->childCount(); ++i) trayItems << trayMenu->child(i)->text(QAccessible::Name);
  EXPECT_EQ(trayItems, (QStringList{QStringLiteral("ホームページ"), QString(), QStringLiteral("表示"),
                                    QStringLiteral("設定"), QString(), QStringLiteral("終了")}));

  // Press runs the click action once control returns to the event loop.
  Accessible(Child<QWidget>("lblStop"))->actionInterface()->doAction(QStringLiteral("Press"));
  EXPECT_EQ(Sent(), 0u);
  ASSERT_TRUE(RunEventsUntil([&] { return Sent() == 1; }));
  // Announcing the new caption takes a live bridge: the AT-SPI test.
  EXPECT_EQ(Accessible(Child<QWidget>("lblState"))->text(QAccessible::Description), QStringLiteral("動作中"));

  Accessible(Child<QWidget>("lblSet"))->actionInterface()->doAction(QStringLiteral("Press"));
  ASSERT_TRUE(RunEventsUntil([&] { return window_->findChild<frmSet*>() != nullptr; }));
}

TEST_F(KeyboardAccessTest, EachNewLogLineIsAnnouncedOnceWholeWhateverPiecesItWasWrittenIn) {
  StartActive();
  ActivityLogModel& log = window_->logModel();
  auto* announcer = Child<QWidget>("txtLog")->findChild<LogAnnouncer*>();
  ASSERT_NE(announcer, nullptr);
  std::vector<std::pair<int, QString>> announced;
  QObject::connect(announcer, &LogAnnouncer::LineAnnounced,
                   [&](int position, const QString& line) { announced.emplace_back(position, line); });
  log.WriteLog("一行目", LogKind::kPlain);
  // One line in styled pieces, then a second in one go, all in one turn of the loop.
  log.InsertText("[");
  log.SetSelColor(0x0000FF);
  log.InsertText("1.25秒");
  log.SetSelColor(0);
  log.InsertText("]遅れています (OK)\r\n");
  log.WriteLog("三行目", LogKind::kError);
  EXPECT_TRUE(announced.empty()) << "announced once control returns to the loop";
  ASSERT_TRUE(RunEventsUntil([&] { return !announced.empty(); }));
  const std::vector<std::pair<int, QString>> expected = {
      {0, QStringLiteral("一行目\n")},
      {4, QStringLiteral("[1.25秒]遅れています (OK)\n")},
      {23, QStringLiteral("三行目\n")},
  };
  EXPECT_EQ(announced, expected);

  // A line finished later (an answer that comes afterwards) is announced as its end.
  announced.clear();
  log.InsertText("[0.50秒]進んでいます");
  ASSERT_TRUE(RunEventsUntil([&] { return announced.size() == 1; }));
  log.InsertText(" (OK)\r\n");
  ASSERT_TRUE(RunEventsUntil([&] { return announced.size() == 2; }));
  EXPECT_EQ(announced[1], std::make_pair(40, QStringLiteral(" (OK)\n")));

  // Shown anew (a style change of a selection): nothing is new.
  announced.clear();
  log.SetSelStart(0);
  log.SetSelLength(3);
  log.SetSelBold(true);
  tokeiro::testing::DrainEvents();
  EXPECT_TRUE(announced.empty());
}

}  // namespace
}  // namespace tokeiro::window_test
