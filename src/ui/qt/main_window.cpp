// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "base/step_guard.h"
#include "platform/url_opener.h"
#include "settings/qt/frm_set.h"
#include "settings/settings_store.h"
#include "sync/time_service_notice.h"
#include "ui/activity_log_model.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/frame_watcher.h"
#include "ui/qt/log_view.h"
#include "ui/qt/main_window_layout.h"
#include "ui/qt/menu_bar_keys.h"
#include "ui/qt/notification_area.h"
#include "ui/qt/window_system_geometry.h"
#include "ui/version.h"
#include "ui/web_links.h"
#include "ui/window_title.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/colors.h"
#include "widgets/control_placement.h"
#include "widgets/japanese_font.h"
#include "widgets/label_button.h"
#include "widgets/twips.h"

namespace tokeiro {
namespace {

constexpr int kStopButton = 0;
constexpr int kSetButton = 1;
constexpr int kEndButton = 2;

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string U(const QString& text) { return text.toStdString(); }

void PaintTextColor(QWidget* widget, BgrColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ColorFromBgr(color));
  widget->setPalette(palette);
}

}  // namespace

frmMain::frmMain(ClientSettings& settings, MainWindowServices services)
    : settings_(settings),
      services_(services),
      logModel_(std::make_unique<ActivityLogModel>(services.clipboard)),
      settingsDialog_(settings, *this, services.informationBox),
      buttonColors_(kLabelButtonWhite) {
  if (services_.settingsFileCalls == nullptr) services_.settingsFileCalls = &SystemFileCalls();
  setObjectName(QStringLiteral("frmMain"));
  BuildControls();
  BuildMenus();

  ScheduleDependencies scheduleDeps{settings_,           *logModel_, status_,          services_.minuteTimer,
                                    services_.exitTimer, state_,     services_.dueTime};
  schedule_ = std::make_unique<ScheduleStep>(scheduleDeps);
  engine_ = std::make_unique<SyncEngine>(
      SyncDependencies{settings_, *this, status_, *logModel_, *schedule_, services_.replyTimeout,
                       services_.socket, services_.resolver, services_.clock, services_.setter},
      services_.nts);
  resident_ = std::make_unique<ResidentMode>(
      scheduleDeps, *schedule_,
      ResidentActions{[this] { ConnectAction(); }, [this] { close(); }, [this] { txtLog->setFocus(); }});
  notification_ = new NotificationArea(windowIcon(), mnudummy, this);
  notification_->SetRestoreHandler([this] { RestoreFromNotificationArea(); });
  ConnectSignals();
}

frmMain::~frmMain() = default;

ActivityLogModel& frmMain::logModel() { return *logModel_; }

void frmMain::BuildControls() {
  InstallAccessibleInterfaces();
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(AppIcon());

  auto* central = new QWidget(this);
  central->setObjectName(QString::fromLatin1(kMainClientArea));
  const double tpp = TwipsPerPixel(this);
  central->setFixedSize(TwipsToPixels(kMainClientWidth, tpp), TwipsToPixels(kMainClientHeight, tpp));
  central->setAutoFillBackground(true);
  QPalette white = central->palette();
  white.setColor(QPalette::Window, Qt::white);
  central->setPalette(white);
  central->setMouseTracking(true);
  central->installEventFilter(this);
  setCentralWidget(central);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // a fixed single border: not resizable

  const QFont font12 = JapaneseFont(kProportionalGothic, 12);

  Label1_0 = new QLabel(QStringLiteral("NTPサーバのURL/IPアドレス"), central);
  Label1_0->setObjectName(QStringLiteral("Label1_0"));
  Label1_0->setFont(font12);
  Label1_0->setToolTip(QStringLiteral("NTPサーバのポート番号を任意に指定できます。"));

  cboServer = new QComboBox(central);
  cboServer->setObjectName(QStringLiteral("cboServer"));
  cboServer->setEditable(true);
  cboServer->setInsertPolicy(QComboBox::NoInsert);  // the connect action keeps the list
  cboServer->setFont(font12);
  cboServer->setToolTip(QStringLiteral("NTPサーバのURL/IPアドレス。\":\"の後にポート番号の指定も可能です。"));

  const QFont font1125 = JapaneseFont(kProportionalGothic, 11.25);
  const QString checkStyle = QStringLiteral(
      "QPushButton { color: #C000C0; background: white; border: "
      "2px outset #c0c0c0; }"
      "QPushButton:checked { background: #e4e4e4; border: 2px "
      "inset #a0a0a0; }");
  const auto makeCheck = [&](const char* name, const QString& caption, const QString& tip) {
    auto* box = new QPushButton(caption, central);
    box->setObjectName(QString::fromLatin1(name));
    box->setCheckable(true);
    box->setFont(font1125);
    box->setToolTip(tip);
    box->setStyleSheet(checkStyle);
    box->setCursor(Qt::PointingHandCursor);
    box->setFocusPolicy(Qt::TabFocus);
    return box;
  };
  chkAlways = makeCheck("chkAlways", QStringLiteral("常駐する"),
                        QStringLiteral("常駐して定期的に調整するかどうか。"));
  chkOffset = makeCheck("chkOffset", QStringLiteral("オフセット有効"),
                        QStringLiteral("オフセット機能の有効/無効の切り替え"));

  // A label with the hide action: transparent and borderless, but a button
  // to the keyboard and to assistive technology, named by what it does.
  lblState = new LabelButton(Q(kStoppedCaption), central);
  lblState->setObjectName(QStringLiteral("lblState"));
  lblState->setFrameShape(QFrame::NoFrame);
  lblState->setAutoFillBackground(false);
  lblState->setFont(JapaneseFont(kProportionalGothic, 18, true));
  lblState->setToolTip(QStringLiteral("隠す"));
  lblState->NameByAction(QStringLiteral("隠す"));
  lblState->installEventFilter(this);
  PaintTextColor(lblState, kRed);

  const auto makeButton = [&](const char* name, const QString& caption) {
    auto* button = new LabelButton(caption, central);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(font12);
    return button;
  };
  lblStop = makeButton("lblStop", Q(kConnectCaption));
  lblSet = makeButton("lblSet", QStringLiteral("設定"));
  lblEnd = makeButton("lblEnd", QStringLiteral("終了"));
  QPalette black = lblEnd->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  lblEnd->setPalette(black);

  txtLog = new LogView(*logModel_, central);
  txtLog->setObjectName(QStringLiteral("txtLog"));

  PlaceControls(*this, kMainWindowLayout, tpp);
  BuildKeyboardAccess();
}

// Tab in reading order; names for assistive technology where no caption
// gives one.
void frmMain::BuildKeyboardAccess() {
  Label1_0->setBuddy(cboServer);
  cboServer->setAccessibleName(Label1_0->text());
  cboServer->lineEdit()->setAccessibleName(Label1_0->text());
  cboServer->installEventFilter(this);  // its text box's keys come through it
  txtLog->setAccessibleName(QStringLiteral("ログ"));
  QWidget* order[] = {cboServer, chkAlways, chkOffset, lblState, lblStop, lblSet, lblEnd, txtLog};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmMain::BuildMenus() {
  mnuTask = menuBar()->addAction(QStringLiteral("ﾀｽｸﾄﾚｲへ"));
  mnuTask->setObjectName(QStringLiteral("mnuTask"));

  // The web-links menu stands at the right end of the menu bar.
  auto* rightBar = new QMenuBar(menuBar());
  rightBar->setObjectName(QStringLiteral("webLinksBar"));
  mnuSite = rightBar->addMenu(QStringLiteral("WEB(´∀｀)"));
  mnuSite->setObjectName(QStringLiteral("mnuSite"));
  QMenu* mnuHP2 = mnuSite->addMenu(QStringLiteral("作者のページ"));
  mnuHP2->setObjectName(QStringLiteral("mnuHP2"));
  const QString makerCaptions[] = {QStringLiteral("ホームページ"),
                                   QStringLiteral("かんじパッドのダウンロード"),
                                   QStringLiteral("メモトレイのダウンロード")};
  for (int i = 0; i < 3; ++i) {
    QAction* link = mnuHP2->addAction(makerCaptions[i]);
    link->setObjectName(QStringLiteral("mnuLinkA_%1").arg(i));
    connect(link, &QAction::triggered, this, [this, i] { OpenWebLink(0, i); });
  }
  mnuSite->addSeparator()->setObjectName(QStringLiteral("mnuBar2"));
  QMenu* mnuSiteB = mnuSite->addMenu(QStringLiteral("友人のページ"));
  mnuSiteB->setObjectName(QStringLiteral("mnuSiteB"));
  const QString friendCaptions[] = {QStringLiteral("ホームページ"), QStringLiteral("リンク集")};
  for (int i = 0; i < 2; ++i) {
    QAction* link = mnuSiteB->addAction(friendCaptions[i]);
    link->setObjectName(QStringLiteral("mnuLinkB_%1").arg(i));
    connect(link, &QAction::triggered, this, [this, i] { OpenWebLink(1, i); });
  }
  menuBar()->setCornerWidget(rightBar, Qt::TopRightCorner);
  new MenuBarKeys(*this, *menuBar(), *rightBar, *mnuSite->menuAction());

  // Never in the menu bar: the notification icon's pop-up menu.
  mnudummy = new QMenu(QStringLiteral("dummy"), this);
  mnudummy->setObjectName(QStringLiteral("mnudummy"));
  mnudummy->addAction(QStringLiteral("ホームページ"))->setObjectName(QStringLiteral("mnuHP"));
  mnudummy->addSeparator();
  mnuView = mnudummy->addAction(QStringLiteral("表示"));
  mnuView->setObjectName(QStringLiteral("mnuView"));
  mnuSet = mnudummy->addAction(QStringLiteral("設定"));
  mnuSet->setObjectName(QStringLiteral("mnuSet"));
  mnudummy->addSeparator();
  mnuEnd = mnudummy->addAction(QStringLiteral("終了"));
  mnuEnd->setObjectName(QStringLiteral("mnuEnd"));
}

void frmMain::ConnectSignals() {
  connect(mnuTask, &QAction::triggered, this, [this] { HideToNotificationArea(); });
  connect(mnuView, &QAction::triggered, this, [this] { RestoreFromNotificationArea(); });
  connect(mnuSet, &QAction::triggered, this, [this] { SettingsCommand(); });
  connect(mnuEnd, &QAction::triggered, this, [this] { ExitCommand(); });

  // toggled comes for changes made by code too, and never when the state stays.
  connect(chkAlways, &QPushButton::toggled, this,
          [this](bool on) { GuardStep([&] { resident_->SetResidentChecked(on); }); });
  connect(chkOffset, &QPushButton::toggled, this,
          [this](bool on) { GuardStep([&] { resident_->SetOffsetChecked(on); }); });

  LabelButton* buttons[] = {lblStop, lblSet, lblEnd};
  for (int i = 0; i < MainLabelButtonColors::kCount; ++i) {
    LabelButton* button = buttons[i];
    connect(button, &LabelButton::MouseDown, this, [this, i](Qt::MouseButton) {
      buttonColors_.MouseDown(i);
      ApplyLabelButtonColors();
    });
    connect(button, &LabelButton::MouseMove, this, [this, i](Qt::MouseButtons) {
      buttonColors_.MouseMove(i);
      ApplyLabelButtonColors();
    });
    connect(button, &LabelButton::MouseUp, this, [this](Qt::MouseButton) {
      buttonColors_.MouseUp();
      ApplyLabelButtonColors();
    });
  }
  connect(lblState, &LabelButton::Clicked, this, [this] { HideToNotificationArea(); });
  connect(lblStop, &LabelButton::Clicked, this, [this] { ConnectAction(); });
  connect(lblSet, &LabelButton::Clicked, this, [this] { SettingsCommand(); });
  connect(lblEnd, &LabelButton::Clicked, this, [this] { ExitCommand(); });

  // The shutdown sequence runs however the event loop ends, also without a
  // close: a session manager's quit request while the window is hidden, the
  // end of a Windows session (WM_ENDSESSION), exit().
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { Unload(); });
}

void frmMain::ApplyLabelButtonColors() {
  lblStop->SetBackColor(buttonColors_.Back(kStopButton));
  lblSet->SetBackColor(buttonColors_.Back(kSetButton));
  lblEnd->SetBackColor(buttonColors_.Back(kEndButton));
}

void frmMain::Load() {
  state_.formReady = false;
  GuardStep([&] { setWindowTitle(Q(WindowTitle(kVersionMajor, kVersionMinor, kVersionPatch))); });
  GuardStep([&] {
    LoadSettings(settings_, services_.settingsDirectory);
    SaveSettings(settings_, services_.settingsDirectory, *services_.settingsFileCalls);
  });
  GuardStep([&] { PlaceFrame(); });
  GuardStep([&] {
    if (settings_.resident == kYes) chkAlways->setChecked(true);
  });
  GuardStep([&] {
    if (settings_.offsetEnabled == kYes) chkOffset->setChecked(true);
  });
  GuardStep([&] { ShowServers(settings_.serverList, 0); });
  engine_->ResetSocket();
  GuardStep([&] {
    if (settings_.firstRun) OpenSettingsDialog();
  });
  GuardStep([&] { show(); });
  GuardStep([&] { QCoreApplication::processEvents(); });  // draw the window before anything else happens
  GuardStep([&] { WatchFrame(); });
  GuardStep([&] {
    if (services_.timeService != nullptr) NoteRunningTimeService(*services_.timeService, *logModel_);
  });
  GuardStep([&] {
    if (settings_.connectAtStartup == kYes) ConnectAction();
  });
  state_.formReady = true;
}

QPoint frmMain::StoredFramePoint() const {
  const double tpp = TwipsPerPixel(this);
  return {TwipsToPixels(settings_.windowLeft, tpp), TwipsToPixels(settings_.windowTop, tpp)};
}

// The stored point is the frame's, title bar included. The window manager is
// asked to put the frame there when it first frames the window (a
// frame-inclusive position: north-west gravity on X11), so that no move has to
// follow. Qt keeps the request only when the window already has its final size
// when it is shown; a size change then would turn the point into the client
// area's, and the title bar would start above the screen.
// A stored point from which the title bar cannot be reached (another screen
// layout, a monitor since unplugged) becomes the nearest point on a screen;
// the frame's margins are a guess until the window manager has framed it
// (none on X11, known at once on Windows).
void frmMain::PlaceFrame() {
  const QPoint stored = StoredFramePoint();
  adjustSize();
  move(stored);
  create();
  if (!WindowPositionsKnown()) return;
  const QPoint target = ReachableFramePoint(stored, size(), windowHandle()->frameMargins());
  if (target != stored) move(target);
  windowHandle()->setFramePosition(target);
}

// Where the window manager really put the frame shows only after the window is
// shown; the watcher moves it back to the stored point if it went elsewhere.
void frmMain::WatchFrame() {
  if (!WindowPositionsKnown()) return;
  const QPoint stored = StoredFramePoint();
  new FrameWatcher(*windowHandle(), ScreenPoint{stored.x(), stored.y()});
}

void frmMain::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

void frmMain::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  GuardStep([&] { notification_->Remove(); });
  GuardStep([&] { engine_->Shutdown(); });
  GuardStep([&] {
    // Under Wayland the position read back is made up: the stored one stays.
    if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0 && WindowPositionsKnown()) {
      const double tpp = TwipsPerPixel(this);
      settings_.windowTop = PixelsToTwips(pos().y(), tpp);
      settings_.windowLeft = PixelsToTwips(pos().x(), tpp);
    }
  });
  GuardStep([&] { SaveSettings(settings_, services_.settingsDirectory, *services_.settingsFileCalls); });
  GuardStep([&] {
    if (frmSet* dialog = settingsDialog_.Current()) dialog->close();
  });
  // The program ends with its main window, hidden in the notification area or
  // not.
  GuardStep([&] { QCoreApplication::quit(); });
}

void frmMain::ConnectAction() { engine_->ConnectAction(); }

void frmMain::SettingsCommand() {
  GuardStep([&] { resident_->CancelPendingExit(); });
  GuardStep([&] { OpenSettingsDialog(); });
}

void frmMain::ExitCommand() { close(); }

void frmMain::OpenSettingsDialog() { settingsDialog_.Open(this); }

void frmMain::OpenWebLink(int group, int index) {
  GuardStep([&] {
    const std::string address =
        WebLinkAddress(settings_, group == 0 ? WebLinkGroup::kMaker : WebLinkGroup::kFriend, index);
    if (!address.empty()) services_.urlOpener.Open(address);
  });
}

void frmMain::HideToNotificationArea() {
  if (!notification_->Available()) {
    // Without a notification area a hidden window could not be brought back.
    showMinimized();
    if (!trayFallbackLogged_) {
      trayFallbackLogged_ = true;
      logModel_->WriteLog("通知領域が利用できないため、タスクバーに最小化します。", LogKind::kNotice);
    }
    return;
  }
  hide();
  notification_->Add();
}

void frmMain::RestoreFromNotificationArea() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  notification_->Remove();
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  if (!notification_->Available()) {
    HideToNotificationArea();  // stays minimised on the taskbar
    return;
  }
  // Leave the state change first; then hide in normal state with the icon
  // shown.
  QMetaObject::invokeMethod(
      this,
      [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        HideToNotificationArea();
      },
      Qt::QueuedConnection);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && (watched == centralWidget() || watched == lblState)) {
    buttonColors_.SurfaceMove();
    ApplyLabelButtonColors();
  }
  if (watched == cboServer && cboServer != nullptr) ServerBoxKey(event);
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::ShowStatus(const StatusLabels& labels) {
  lblState->SetCaption(Q(labels.stateCaption));
  lblState->adjustSize();
  PaintTextColor(lblState, labels.stateColor);
  lblStop->SetCaption(Q(labels.stopCaption));
}

// Enter in the server box connects (or cancels, as lblStop does), except
// where the key belongs to the open list or to an input method's composition.
void frmMain::ServerBoxKey(QEvent* event) {
  GuardStep([&] {
    if (event->type() == QEvent::InputMethod) {
      serverBoxComposing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
      return;
    }
    if (event->type() == QEvent::FocusOut) serverBoxComposing_ = false;
    if (event->type() != QEvent::KeyPress) return;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return;
    if (key->isAutoRepeat() || serverBoxComposing_ || cboServer->view()->isVisible()) return;
    ConnectAction();
  });
}

std::string frmMain::ServerEditText() const { return U(cboServer->currentText()); }

void frmMain::ShowServers(const std::vector<std::string>& servers, int selected) {
  cboServer->clear();
  for (const std::string& entry : servers) cboServer->addItem(Q(entry));
  cboServer->setCurrentIndex(selected);
}

void frmMain::SetChkAlways(bool checked) { chkAlways->setChecked(checked); }

void frmMain::ReplaceCboServerItems(const std::vector<std::string>& entries) { ShowServers(entries, 0); }

}  // namespace tokeiro
