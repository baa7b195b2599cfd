// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "settings/client_settings.h"
#include "settings/main_window_link.h"
#include "settings/qt/frm_set.h"
#include "sync/nts_dependencies.h"
#include "sync/sync_engine.h"
#include "sync/sync_status.h"
#include "sync/sync_view.h"
#include "ui/main_label_button_colors.h"
#include "ui/resident_mode.h"
#include "ui/resident_state.h"
#include "ui/schedule_step.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QAction;

namespace tokeiro {

class ActivityLogModel;
class Clipboard;
class DueTimeSource;
class FileCalls;
class InformationBox;
class LabelButton;
class LogView;
class NotificationArea;
class TimeServiceStatus;
class UrlOpener;

// Everything the main window reaches outside itself. The program passes the
// real services; tests pass fakes.
struct MainWindowServices {
  std::filesystem::path settingsDirectory;
  UtcClock& clock;
  ClockSetter& setter;
  HostResolver& resolver;
  UdpTransport& socket;
  Timer& minuteTimer;   // tmrTimer
  Timer& exitTimer;     // tmrEnd
  Timer& replyTimeout;  // the wait for a reply
  DueTimeSource& dueTime;
  UrlOpener& urlOpener;
  InformationBox* informationBox;  // the settings dialog's boxes; its own, over it, when null
  Clipboard& clipboard;
  TimeServiceStatus* timeService = nullptr;  // another time service; not asked when null
  FileCalls* settingsFileCalls = nullptr;    // the settings files' writes; the system's when null
  NtsDependencies nts{};                     // "nts://" entries; they fail with a line when null
};

// frmMain: the program's only main window. Its lifetime is the program's.
class frmMain : public QMainWindow, public SyncView, public MainWindowLink {
  Q_OBJECT

 public:
  frmMain(ClientSettings& settings, MainWindowServices services);
  ~frmMain() override;

  // The start-up sequence: settings, position, check boxes, server list,
  // first-run dialog, show, pending events, connect at start-up.
  void Load();

  // SyncView
  void ShowStatus(const StatusLabels& labels) override;
  std::string ServerEditText() const override;
  void ShowServers(const std::vector<std::string>& servers, int selected) override;

  // MainWindowLink
  void SetChkAlways(bool checked) override;
  void ReplaceCboServerItems(const std::vector<std::string>& entries) override;

  // Commands, also reached from the notification icon's menu.
  void ConnectAction();
  void SettingsCommand();
  void ExitCommand();
  void HideToNotificationArea();
  void RestoreFromNotificationArea();

  ActivityLogModel& logModel();
  const ResidentState& residentState() const { return state_; }
  SyncPhase syncPhase() const { return status_.phase(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildKeyboardAccess();
  void BuildMenus();
  void ServerBoxKey(QEvent* event);
  void ConnectSignals();
  void Unload();
  QPoint StoredFramePoint() const;
  void PlaceFrame();
  void WatchFrame();
  void ApplyLabelButtonColors();
  void OpenSettingsDialog();
  void OpenWebLink(int group, int index);

  ClientSettings& settings_;
  MainWindowServices services_;
  ResidentState state_;
  SyncStatus status_{*this};
  std::unique_ptr<ActivityLogModel> logModel_;
  std::unique_ptr<ScheduleStep> schedule_;
  std::unique_ptr<ResidentMode> resident_;
  std::unique_ptr<SyncEngine> engine_;
  SettingsDialogOpener settingsDialog_;
  MainLabelButtonColors buttonColors_;
  NotificationArea* notification_ = nullptr;
  bool unloaded_ = false;
  bool trayFallbackLogged_ = false;
  bool serverBoxComposing_ = false;  // an input method's composition in cboServer

  // Controls, named as the program's forms name them.
  QLabel* Label1_0 = nullptr;
  QComboBox* cboServer = nullptr;
  QPushButton* chkAlways = nullptr;
  QPushButton* chkOffset = nullptr;
  LabelButton* lblState = nullptr;
  LabelButton* lblStop = nullptr;
  LabelButton* lblSet = nullptr;
  LabelButton* lblEnd = nullptr;
  LogView* txtLog = nullptr;
  QAction* mnuTask = nullptr;
  QMenu* mnuSite = nullptr;
  QMenu* mnudummy = nullptr;
  QAction* mnuView = nullptr;
  QAction* mnuSet = nullptr;
  QAction* mnuEnd = nullptr;
};

}  // namespace tokeiro
