// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "settings/client_settings.h"
#include "settings/main_window_link.h"
#include "settings/message_box.h"
#include "settings/server_list_editor.h"
#include "settings/settings_dialog_colors.h"
#include "settings/settings_dialog_form.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QPushButton;

namespace tokeiro {

class LabelButton;
class UpDownButtons;

// The settings dialog "設定": edits the settings in memory, and on apply
// pushes the resident state and the server list to the main window. It never
// writes a file. It deletes itself when it closes.
class frmSet : public QWidget, private ServerListView {
  Q_OBJECT

 public:
  // `messages` null: the dialog's own message boxes.
  frmSet(ClientSettings& settings, MainWindowLink& mainWindow, InformationBox* messages = nullptr,
         QWidget* parent = nullptr);
  ~frmSet() override;

  // Filled from the settings; done once, by the opener.
  void LoadFields();
  // True from the moment the dialog closes; it is about to be deleted.
  bool IsUnloaded() const { return unloaded_; }

  // The click actions, also for callers without a mouse.
  void Apply();   // lblSet
  void Cancel();  // lblEnd
  void StepUp();  // udAutoSet
  void StepDown();
  void AddServer();  // lblAdd, lblEdit, lblDel
  void EditServer();
  void DeleteServer();

  // The controls, named as the program calls them; objectNames are the same.
  std::array<QLabel*, 5> Label1{};  // objectNames "Label1(0)" to "Label1(4)"
  QLineEdit* txtNtpPort = nullptr;
  QCheckBox* chkStrtup = nullptr;
  QCheckBox* chkAlways = nullptr;
  QLineEdit* txtAutoSet = nullptr;
  UpDownButtons* udAutoSet = nullptr;
  QLabel* lblAutoSet = nullptr;
  QLineEdit* txtGosa = nullptr;
  QLineEdit* txtOuto = nullptr;
  QLineEdit* txtStratum = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLineEdit* txtOffset = nullptr;
  QPushButton* cmdRenew = nullptr;
  LabelButton* lblSet = nullptr;
  LabelButton* lblEnd = nullptr;
  QFrame* Line1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QListWidget* lstServer = nullptr;
  QLineEdit* txtServer = nullptr;
  LabelButton* lblAdd = nullptr;
  LabelButton* lblEdit = nullptr;
  LabelButton* lblDel = nullptr;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLeftHalf();
  void BuildServerEditor();
  void BuildKeyboardAccess();
  LabelButton* MakeLabelButton(DialogButton which, const char* caption, const char* tip, QWidget* parent);
  void ApplyColors(const DialogButtonColors& colors);
  void SetAutoSetEnabled(bool enabled);
  void IntervalFocusOut();
  void ListHover(const QMouseEvent& event);
  SettingsForm ReadForm() const;
  void WriteForm(const SettingsForm& form);

  // ServerListView
  void ShowEntries(const std::vector<std::string>& entries, int selected) override;
  void SetEditText(const std::string& text) override;
  void SelectEditTextAndFocus() override;

  ClientSettings& settings_;
  MainWindowLink& mainWindow_;
  std::unique_ptr<InformationBox> ownMessages_;
  ServerListEditor editor_;
  std::array<LabelButton*, kDialogButtonCount> buttons_{};
  bool unloaded_ = false;
};

// Keeps at most one settings dialog: opening while one is open shows that one
// again without reloading it.
class SettingsDialogOpener {
 public:
  // `messages` null: each dialog shows its own message boxes.
  SettingsDialogOpener(ClientSettings& settings, MainWindowLink& mainWindow,
                       InformationBox* messages = nullptr)
      : settings_(settings), mainWindow_(mainWindow), messages_(messages) {}

  frmSet* Open(QWidget* parent = nullptr);
  // The open dialog, or null.
  frmSet* Current() const;

 private:
  ClientSettings& settings_;
  MainWindowLink& mainWindow_;
  InformationBox* messages_;
  QPointer<frmSet> dialog_;
};

}  // namespace tokeiro
