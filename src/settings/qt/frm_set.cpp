// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/qt/frm_set.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include "base/step_guard.h"
#include "settings/qt/frm_set_layout.h"
#include "settings/qt/message_box_qt.h"
#include "settings/qt/settings_dialog_up_down.h"
#include "settings/settings_dialog_interval.h"
#include "widgets/colors.h"
#include "widgets/control_placement.h"
#include "widgets/japanese_font.h"
#include "widgets/label_button.h"
#include "widgets/twips.h"

namespace tokeiro {
namespace {

// Fonts in points.
inline constexpr double kTextBoxPoints = 14.25;
inline constexpr double kControlPoints = 12;

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString Q(const char* text) { return QString::fromUtf8(text); }
std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// A one-pixel frame and no padding, whatever the style: the boxes are only
// 855 twips wide, and five figures at 14.25 points take most of that.
const char* const kTextBoxFrame =
    "QLineEdit { border: 1px solid palette(dark); padding: 0px; background: palette(base); }"
    "QLineEdit:focus { border-color: palette(highlight); }";

QLineEdit* MakeTextBox(const char* name, const char* text, Qt::Alignment alignment, QWidget* parent) {
  auto* box = new QLineEdit(Q(text), parent);
  box->setObjectName(Q(name));
  box->setFont(JapaneseFont(kProportionalGothic, kTextBoxPoints));
  box->setAlignment(alignment | Qt::AlignVCenter);
  box->setStyleSheet(Q(kTextBoxFrame));
  return box;
}

QLineEdit* MakeNumberBox(const char* name, const char* text, Qt::Alignment alignment, QWidget* parent) {
  QLineEdit* box = MakeTextBox(name, text, alignment, parent);
  box->setFont(JapaneseFiguresFont(kProportionalGothic, kTextBoxPoints));
  return box;
}

QLabel* MakeLabel(const char* name, const char* caption, const char* tip, QWidget* parent) {
  auto* label = new QLabel(Q(caption), parent);
  label->setObjectName(Q(name));
  if (tip != nullptr) label->setToolTip(Q(tip));
  return label;
}

QCheckBox* MakeCheckBox(const char* name, const char* caption, const char* tip, QWidget* parent) {
  auto* box = new QCheckBox(Q(caption), parent);
  box->setObjectName(Q(name));
  box->setToolTip(Q(tip));
  // The box stands right of its caption.
  box->setLayoutDirection(Qt::RightToLeft);
  box->setCursor(Qt::PointingHandCursor);
  return box;
}

}  // namespace

frmSet::frmSet(ClientSettings& settings, MainWindowLink& mainWindow, InformationBox* messages,
               QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      settings_(settings),
      mainWindow_(mainWindow),
      ownMessages_(messages == nullptr ? std::make_unique<QtInformationBox>(this) : nullptr),
      editor_(*this, messages != nullptr ? *messages : *ownMessages_) {
  setObjectName(QString::fromLatin1(kDialogForm));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("設定"));
  setFont(JapaneseFont(kProportionalGothic, kControlPoints));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorFromBgr(kLabelButtonWhite));
  setPalette(colours);
  setAutoFillBackground(true);
  setMouseTracking(true);

  const double twipsPerPixel = TwipsPerPixel(this);
  setFixedSize(TwipsToPixels(kDialogClientWidth, twipsPerPixel),
               TwipsToPixels(kDialogClientHeight, twipsPerPixel));
  BuildLeftHalf();
  BuildServerEditor();
  PlaceControls(*this, kDialogLayout, twipsPerPixel);
  BuildKeyboardAccess();
  Line1->setGeometry(TwipsToPixels(kLine1Left, twipsPerPixel), 0, 1,
                     TwipsToPixels(kLine1Bottom, twipsPerPixel));

  // Only the dialog's own surface, Frame2 and txtServer react to a passing
  // pointer; a move over any other control must not reach its parent.
  for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_NoMousePropagation);

  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) move(screen->geometry().center() - rect().center());
}

frmSet::~frmSet() {
  // The children are deleted after the members and may still signal while they
  // go; by then the editor those slots use no longer exists.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void frmSet::BuildLeftHalf() {
  Label1[0] =
      MakeLabel("Label1(0)", "NTPサーバのポート番号", "NTPサーバのポート番号を任意に指定できます。", this);
  txtNtpPort = MakeNumberBox("txtNtpPort", "123", Qt::AlignHCenter, this);

  chkStrtup = MakeCheckBox("chkStrtup", "起動時に接続する", "起動時にオンラインにするかどうか。", this);
  chkAlways = MakeCheckBox("chkAlways", "常駐する", "常駐して定期的に調整するかどうか。", this);
  connect(chkAlways, &QCheckBox::toggled, this,
          [this](bool checked) { GuardStep([&] { SetAutoSetEnabled(checked); }); });

  txtAutoSet = MakeNumberBox("txtAutoSet", "1", Qt::AlignRight, this);
  txtAutoSet->setToolTip(QStringLiteral("最低1分から30000分までとします。"));
  txtAutoSet->installEventFilter(this);
  udAutoSet = new UpDownButtons(this);
  udAutoSet->setObjectName(QStringLiteral("udAutoSet"));
  connect(udAutoSet, &UpDownButtons::UpClicked, this, &frmSet::StepUp);
  connect(udAutoSet, &UpDownButtons::DownClicked, this, &frmSet::StepDown);
  lblAutoSet = MakeLabel("lblAutoSet", "分毎に調整", nullptr, this);
  SetAutoSetEnabled(false);

  Label1[2] = MakeLabel("Label1(2)", "許容誤差 [ms]", "この設定以下の誤差は修正しないようにする。", this);
  txtGosa = MakeNumberBox("txtGosa", "1", Qt::AlignHCenter, this);

  Label1[4] = MakeLabel("Label1(4)", "許容応答時間 [ms]",
                        "この設定時間以上、サーバから応答が無い場合は無視します。", this);
  txtOuto = MakeNumberBox("txtOuto", "1", Qt::AlignHCenter, this);

  Label1[3] = MakeLabel(
      "Label1(3)", "階層 (stratum) [ 0 - 255 ]",
      "意図的に階層の値(８ビット)を設定する事が出来ます。通常１～１４が有効値とされています。", this);
  Label1[3]->hide();
  txtStratum = MakeNumberBox("txtStratum", "1", Qt::AlignHCenter, this);
  txtStratum->hide();

  Frame1 = new QGroupBox(QStringLiteral("Ｔｉｍｅ オフセット"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setToolTip(QStringLiteral("意図的に時間をずらす事が出来ます"));
  txtOffset = MakeNumberBox("txtOffset", "0", Qt::AlignHCenter, Frame1);
  txtOffset->setToolTip(QStringLiteral("意図的に時間をずらす事が出来ます"));
  Label1[1] = MakeLabel("Label1(1)", "秒", nullptr, Frame1);
  cmdRenew = new QPushButton(QStringLiteral("タイムゾーン"), Frame1);
  cmdRenew->setObjectName(QStringLiteral("cmdRenew"));
  cmdRenew->setAutoDefault(false);
  cmdRenew->hide();

  lblSet = MakeLabelButton(DialogButton::kSet, "設定する", "この内容で設定します。", this);
  lblSet->setObjectName(QStringLiteral("lblSet"));
  connect(lblSet, &LabelButton::Clicked, this, &frmSet::Apply);
  lblEnd = MakeLabelButton(DialogButton::kEnd, "キャンセル", "やっぱり設定を取りやめます。", this);
  lblEnd->setObjectName(QStringLiteral("lblEnd"));
  connect(lblEnd, &LabelButton::Clicked, this, &frmSet::Cancel);

  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::NoFrame);
  QPalette lineColours = Line1->palette();
  lineColours.setColor(QPalette::Window, lineColours.color(QPalette::WindowText));
  Line1->setPalette(lineColours);
  Line1->setAutoFillBackground(true);
  // A drawn line: the pointer over it is over the dialog's surface.
  Line1->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void frmSet::BuildServerEditor() {
  const QString tip = QStringLiteral("ここで編集・追加・削除が出来ます。");
  Frame2 = new QGroupBox(QStringLiteral("NTPサーバアドレスの編集"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setToolTip(tip);
  Frame2->setMouseTracking(true);
  Frame2->installEventFilter(this);

  lstServer = new QListWidget(Frame2);
  lstServer->setObjectName(QStringLiteral("lstServer"));
  lstServer->setToolTip(tip);
  lstServer->setSelectionMode(QAbstractItemView::SingleSelection);
  lstServer->setSortingEnabled(false);
  lstServer->setFont(JapaneseFont(kProportionalGothic, kControlPoints));
  lstServer->viewport()->setMouseTracking(true);
  lstServer->viewport()->installEventFilter(this);
  connect(lstServer, &QListWidget::currentRowChanged, this,
          [this](int row) { GuardStep([&] { editor_.Select(row); }); });

  txtServer = MakeTextBox("txtServer", "", Qt::AlignLeft, Frame2);
  txtServer->setToolTip(tip);
  txtServer->setMouseTracking(true);
  txtServer->installEventFilter(this);

  lblAdd = MakeLabelButton(DialogButton::kAdd, "追加", "NTPサーバのリストに上のアドレスを新たに追加します。",
                           Frame2);
  lblAdd->setObjectName(QStringLiteral("lblAdd"));
  connect(lblAdd, &LabelButton::Clicked, this, &frmSet::AddServer);
  lblEdit =
      MakeLabelButton(DialogButton::kEdit, "編集", "NTPサーバのリストに上のアドレスを再設定します。", Frame2);
  lblEdit->setObjectName(QStringLiteral("lblEdit"));
  connect(lblEdit, &LabelButton::Clicked, this, &frmSet::EditServer);
  lblDel =
      MakeLabelButton(DialogButton::kDel, "削除", "NTPサーバのリストに上のアドレスを削除します。", Frame2);
  lblDel->setObjectName(QStringLiteral("lblDel"));
  connect(lblDel, &LabelButton::Clicked, this, &frmSet::DeleteServer);
}

// Tab in reading order, the left half first; each input named by its label.
void frmSet::BuildKeyboardAccess() {
  const auto name = [](QWidget* input, QLabel* label, const QString& text) {
    if (label != nullptr) label->setBuddy(input);
    input->setAccessibleName(text);
  };
  name(txtNtpPort, Label1[0], Label1[0]->text());
  name(txtAutoSet, lblAutoSet, lblAutoSet->text());
  name(txtGosa, Label1[2], Label1[2]->text());
  name(txtOuto, Label1[4], Label1[4]->text());
  name(txtStratum, Label1[3], Label1[3]->text());
  name(txtOffset, Label1[1],
       Frame1->title() + QStringLiteral(" [") + Label1[1]->text() + QStringLiteral("]"));
  name(lstServer, nullptr, QStringLiteral("NTPサーバのリスト"));
  name(txtServer, nullptr, QStringLiteral("NTPサーバのアドレス"));
  txtServer->installEventFilter(this);
  QWidget* order[] = {txtNtpPort, chkStrtup, chkAlways, txtAutoSet, txtGosa, txtOuto, txtStratum, txtOffset,
                      lblSet,     lblEnd,    lstServer, txtServer,  lblAdd,  lblEdit, lblDel};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// What the keys do that no control takes: Enter applies, Esc cancels.
void frmSet::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      if (!event->isAutoRepeat()) Apply();
      return;
    case Qt::Key_Escape:
      event->accept();
      if (!event->isAutoRepeat()) Cancel();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

LabelButton* frmSet::MakeLabelButton(DialogButton which, const char* caption, const char* tip,
                                     QWidget* parent) {
  auto* button = new LabelButton(Q(caption), parent);
  button->setToolTip(Q(tip));
  button->SetBackColor(kLabelButtonWhite);
  buttons_[static_cast<std::size_t>(which)] = button;
  connect(button, &LabelButton::MouseDown, this, [this, which] {
    GuardStep([&] { ApplyColors(ColorsForButtonEvent(which, ButtonMouseEvent::kDown)); });
  });
  connect(button, &LabelButton::MouseMove, this, [this, which] {
    GuardStep([&] { ApplyColors(ColorsForButtonEvent(which, ButtonMouseEvent::kMove)); });
  });
  connect(button, &LabelButton::MouseUp, this, [this, which] {
    GuardStep([&] { ApplyColors(ColorsForButtonEvent(which, ButtonMouseEvent::kUp)); });
  });
  return button;
}

void frmSet::LoadFields() {
  GuardStep([&] { editor_.Load(settings_.serverList); });
  const SettingsForm form = LoadSettingsForm(settings_);
  GuardStep([&] {
    chkStrtup->setChecked(form.chkStrtup);
    chkAlways->setChecked(form.chkAlways);
  });
  GuardStep([&] { txtAutoSet->setText(Q(form.txtAutoSet)); });
  GuardStep([&] { SetAutoSetEnabled(chkAlways->isChecked()); });
  GuardStep([&] {
    txtGosa->setText(Q(form.txtGosa));
    txtOuto->setText(Q(form.txtOuto));
    txtOffset->setText(Q(form.txtOffset));
    txtStratum->setText(Q(form.txtStratum));
    txtNtpPort->setText(Q(form.txtNtpPort));
  });
  GuardStep([&] {
    txtNtpPort->setSelection(0, static_cast<int>(txtNtpPort->text().size()));
    txtNtpPort->setFocus();
  });
}

void frmSet::Apply() {
  GuardStep([&] {
    SettingsForm form = ReadForm();
    ApplySettingsForm(form, editor_.Entries(), settings_, mainWindow_);
    WriteForm(form);
  });
  close();
}

void frmSet::Cancel() { close(); }

void frmSet::StepUp() {
  GuardStep([&] { txtAutoSet->setText(Q(IntervalStepUp(S(txtAutoSet->text())))); });
  GuardStep([&] {
    txtAutoSet->setFocus();
    txtAutoSet->selectAll();
  });
}

void frmSet::StepDown() {
  GuardStep([&] { txtAutoSet->setText(Q(IntervalStepDown(S(txtAutoSet->text())))); });
  GuardStep([&] {
    txtAutoSet->setFocus();
    txtAutoSet->selectAll();
  });
}

void frmSet::AddServer() {
  GuardStep([&] { editor_.Add(S(txtServer->text())); });
}

void frmSet::EditServer() {
  GuardStep([&] { editor_.Edit(S(txtServer->text())); });
}

void frmSet::DeleteServer() {
  GuardStep([&] { editor_.Delete(S(txtServer->text())); });
}

void frmSet::mouseMoveEvent(QMouseEvent* event) {
  GuardStep([&] { ApplyColors(ColorsForAreaMove(DialogArea::kSurface)); });
  QWidget::mouseMoveEvent(event);
}

void frmSet::closeEvent(QCloseEvent* event) {
  unloaded_ = true;
  event->accept();
}

bool frmSet::eventFilter(QObject* watched, QEvent* event) {
  try {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (watched == txtServer && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        return true;  // the editor's box applies nothing
      }
      if (watched == txtAutoSet && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (key == Qt::Key_Up) {
          StepUp();
        } else {
          StepDown();
        }
        return true;
      }
    }
    if (watched == txtAutoSet && event->type() == QEvent::FocusOut) {
      // A context menu opening over the box does not take the focus away from it.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) IntervalFocusOut();
    } else if (event->type() == QEvent::MouseMove && (watched == Frame2 || watched == txtServer)) {
      ApplyColors(ColorsForAreaMove(watched == Frame2 ? DialogArea::kFrame2 : DialogArea::kTxtServer));
    } else if (lstServer != nullptr && watched == lstServer->viewport()) {
      if (event->type() == QEvent::MouseMove) {
        ApplyColors(ColorsForAreaMove(DialogArea::kLstServer));
        ListHover(*static_cast<QMouseEvent*>(event));
      } else if (event->type() == QEvent::ToolTip) {
        // The list shows one tip of its own, set by the last hover.
        const auto* help = static_cast<QHelpEvent*>(event);
        if (lstServer->toolTip().isEmpty()) {
          QToolTip::hideText();
        } else {
          QToolTip::showText(help->globalPos(), lstServer->toolTip(), lstServer->viewport());
        }
        return true;
      }
    }
  } catch (...) {
    ReportCaughtException();
  }
  return QWidget::eventFilter(watched, event);
}

void frmSet::ApplyColors(const DialogButtonColors& colors) {
  for (std::size_t i = 0; i < kDialogButtonCount; ++i) {
    if (colors[i] && buttons_[i] != nullptr) buttons_[i]->SetBackColor(*colors[i]);
  }
}

void frmSet::SetAutoSetEnabled(bool enabled) {
  txtAutoSet->setEnabled(enabled);
  udAutoSet->setEnabled(enabled);
  lblAutoSet->setEnabled(enabled);
}

void frmSet::IntervalFocusOut() { txtAutoSet->setText(Q(IntervalAfterFocusOut(S(txtAutoSet->text())))); }

void frmSet::ListHover(const QMouseEvent& event) {
  if (event.buttons() != Qt::NoButton) return;
  const int row = lstServer->indexAt(event.position().toPoint()).row();
  if (row < 0 || row >= lstServer->count()) {
    lstServer->setToolTip(QString());
    lstServer->viewport()->unsetCursor();
    return;
  }
  lstServer->setToolTip(lstServer->item(row)->text());
  lstServer->viewport()->setCursor(Qt::PointingHandCursor);
}

SettingsForm frmSet::ReadForm() const {
  SettingsForm form;
  form.chkStrtup = chkStrtup->isChecked();
  form.chkAlways = chkAlways->isChecked();
  form.txtNtpPort = S(txtNtpPort->text());
  form.txtAutoSet = S(txtAutoSet->text());
  form.txtGosa = S(txtGosa->text());
  form.txtOuto = S(txtOuto->text());
  form.txtOffset = S(txtOffset->text());
  form.txtStratum = S(txtStratum->text());
  return form;
}

void frmSet::WriteForm(const SettingsForm& form) {
  txtNtpPort->setText(Q(form.txtNtpPort));
  txtAutoSet->setText(Q(form.txtAutoSet));
  txtGosa->setText(Q(form.txtGosa));
  txtOuto->setText(Q(form.txtOuto));
  txtOffset->setText(Q(form.txtOffset));
  txtStratum->setText(Q(form.txtStratum));
}

void frmSet::ShowEntries(const std::vector<std::string>& entries, int selected) {
  const QSignalBlocker quiet(lstServer);
  lstServer->clear();
  for (const std::string& entry : entries) lstServer->addItem(Q(entry));
  lstServer->setCurrentRow(selected);
}

void frmSet::SetEditText(const std::string& text) { txtServer->setText(Q(text)); }

void frmSet::SelectEditTextAndFocus() {
  txtServer->setFocus();
  txtServer->setSelection(0, static_cast<int>(txtServer->text().size()));
}

frmSet* SettingsDialogOpener::Open(QWidget* parent) {
  if (frmSet* open = Current()) {
    // Minimised where the window manager offers that against the dialog's
    // hints: shown again means in its normal state.
    open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
  }
  dialog_ = new frmSet(settings_, mainWindow_, messages_, parent);
  dialog_->LoadFields();
  // The dialog belongs to the program, not to the main window: as a transient
  // of the main window, window managers that minimise a transient with its
  // owner (openbox) would minimise the main window with the dialog. Without a
  // transient parent Qt names the program's group leader as its owner.
  dialog_->winId();
  dialog_->windowHandle()->setTransientParent(nullptr);
  dialog_->show();
  return dialog_;
}

frmSet* SettingsDialogOpener::Current() const {
  return dialog_ != nullptr && !dialog_->IsUnloaded() ? dialog_.data() : nullptr;
}

}  // namespace tokeiro
