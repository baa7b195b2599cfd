// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/qt/frm_set.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QToolTip>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fake_main_window_link.h"
#include "recording_information_box.h"
#include "settings/qt/frm_set_layout.h"
#include "settings/qt/settings_dialog_up_down.h"
#include "settings/settings_store.h"
#include "widgets/colors.h"
#include "widgets/control_placement.h"
#include "widgets/label_button.h"
#include "widgets/twips.h"

namespace tokeiro {
namespace {

using testing::FakeMainWindowLink;
using testing::RecordingInformationBox;

QApplication& App() {
  // Geometry is checked against 15 twips to the pixel.
  qputenv("QT_FONT_DPI", "96");
  static int argc = 1;
  static char name[] = "frm_set_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not outlive it at exit.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget) {
  const QPoint centre = widget->rect().center();
  SendMouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

void MoveOver(QWidget* widget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
  SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, buttons);
}

void FocusOut(QWidget* widget) {
  QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(widget, &event);
}

// The tip Qt shows for a pointer resting at `at`, empty for none.
QString TipShownAt(QWidget* widget, QPoint at) {
  QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QColor BackColor(const LabelButton& button) { return button.palette().color(QPalette::Window); }

// The up or the down button of up-down buttons.
QToolButton* Arrow(const UpDownButtons& buttons, Qt::ArrowType arrow) {
  for (QToolButton* button : buttons.findChildren<QToolButton*>()) {
    if (button->arrowType() == arrow) return button;
  }
  ADD_FAILURE() << "no button with arrow " << arrow;
  return nullptr;
}

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// QLineEdit keeps this many pixels free on each side inside its contents rect.
constexpr int kLineEditInnerMargin = 2;

// Where a line edit may draw its text: inside its frame and text margins.
QRect TextArea(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  return box.style()
      ->subElementRect(QStyle::SE_LineEditContents, &option, &box)
      .marginsRemoved(box.textMargins());
}

// The first and last column in `area` with a pixel darker than mid-grey; -1, -1 for none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  int first = -1;
  int last = -1;
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// The width in pixels of the ink of `text` drawn in `font` with nothing in its way.
int InkWidth(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 40, metrics.height() + 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 10 + metrics.ascent()), text);
  }
  const auto [first, last] = InkColumns(image, image.rect());
  return first < 0 ? 0 : last - first + 1;
}

class frmSetTest : public ::testing::Test {
 protected:
  frmSetTest() { App(); }
  ~frmSetTest() override {
    if (frmSet* open = opener.Current()) open->close();
    RunDeferredDeletes();
  }

  frmSet& Open() {
    frmSet* dialog = opener.Open();
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }
  // Apply or cancel closes the dialog; its deletion waits for the event loop.
  bool ClosedAndDeleted(const QPointer<frmSet>& dialog) {
    RunDeferredDeletes();
    return dialog.isNull() && opener.Current() == nullptr;
  }

  ClientSettings settings = DefaultClientSettings();
  FakeMainWindowLink mainWindow{settings};
  RecordingInformationBox messages;
  SettingsDialogOpener opener{settings, mainWindow, &messages};
};

// The forms' figures, twips; the dialog's table must hold exactly these.
TEST(frmSetLayout, TheTableHoldsTheFormsFigures) {
  EXPECT_EQ(kDialogClientWidth, 8190);
  EXPECT_EQ(kDialogClientHeight, 5385);
  EXPECT_EQ(kLine1Left, 3960);
  EXPECT_EQ(kLine1Bottom, 5370);
  const struct {
    const char* name;
    int left, top, width, height;
    const char* parent;
  } figures[] = {
      {"Label1(0)", 180, 225, 3675, 240, "frmSet"},    {"txtNtpPort", 3000, 120, 855, 435, "frmSet"},
      {"chkStrtup", 150, 660, 3375, 435, "frmSet"},    {"chkAlways", 150, 1170, 3375, 435, "frmSet"},
      {"txtAutoSet", 1170, 1680, 855, 420, "frmSet"},  {"udAutoSet", 2040, 1680, 240, 375, "frmSet"},
      {"lblAutoSet", 2385, 1770, 1185, 240, "frmSet"}, {"Label1(2)", 180, 2265, 3675, 240, "frmSet"},
      {"txtGosa", 3000, 2160, 855, 435, "frmSet"},     {"Label1(4)", 180, 2745, 3705, 240, "frmSet"},
      {"txtOuto", 3000, 2640, 855, 435, "frmSet"},     {"Label1(3)", 180, 3225, 3705, 240, "frmSet"},
      {"txtStratum", 3000, 3120, 855, 435, "frmSet"},  {"Frame1", 158, 3690, 3735, 1035, "frmSet"},
      {"txtOffset", 300, 420, 1395, 435, "Frame1"},    {"Label1(1)", 1800, 540, 240, 240, "Frame1"},
      {"cmdRenew", 2280, 420, 1215, 375, "Frame1"},    {"lblSet", 480, 4920, 1275, 315, "frmSet"},
      {"lblEnd", 2220, 4920, 1275, 315, "frmSet"},     {"Frame2", 4050, 180, 4005, 5025, "frmSet"},
      {"lstServer", 180, 330, 3645, 3660, "Frame2"},   {"txtServer", 180, 4050, 3645, 435, "Frame2"},
      {"lblAdd", 180, 4560, 1035, 315, "Frame2"},      {"lblEdit", 1485, 4560, 1035, 315, "Frame2"},
      {"lblDel", 2790, 4560, 1035, 315, "Frame2"},
  };
  ASSERT_EQ(std::size(kDialogLayout), std::size(figures));
  for (std::size_t i = 0; i < std::size(figures); ++i) {
    const ControlPlacement& row = kDialogLayout[i];
    SCOPED_TRACE(figures[i].name);
    EXPECT_STREQ(row.name, figures[i].name);
    EXPECT_EQ(QRect(row.left, row.top, row.width, row.height),
              QRect(figures[i].left, figures[i].top, figures[i].width, figures[i].height));
    EXPECT_STREQ(row.parent, figures[i].parent);
    EXPECT_FALSE(row.sizedToText);
  }
}

TEST_F(frmSetTest, EveryControlStandsWhereItsRowPlacesIt) {
  frmSet& dialog = Open();
  const double tpp = TwipsPerPixel(&dialog);
  for (const ControlPlacement& row : kDialogLayout) {
    SCOPED_TRACE(row.name);
    const QString parentName = QString::fromUtf8(row.parent);
    const QWidget* parent =
        dialog.objectName() == parentName ? &dialog : dialog.findChild<QWidget*>(parentName);
    ASSERT_NE(parent, nullptr);
    const auto* control =
        parent->findChild<QWidget*>(QString::fromUtf8(row.name), Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), TwipsRect(row.left, row.top, row.width, row.height, tpp));
  }
  EXPECT_EQ(dialog.size(),
            QSize(TwipsToPixels(kDialogClientWidth, tpp), TwipsToPixels(kDialogClientHeight, tpp)));
  EXPECT_EQ(dialog.Line1->geometry(),
            QRect(TwipsToPixels(kLine1Left, tpp), 0, 1, TwipsToPixels(kLine1Bottom, tpp)));
}

TEST_F(frmSetTest, WindowCaptionFlagsAndHiddenControls) {
  frmSet& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("設定"));
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.testAttribute(Qt::WA_DeleteOnClose));

  EXPECT_TRUE(dialog.Label1[3]->isHidden());
  EXPECT_TRUE(dialog.txtStratum->isHidden());
  EXPECT_TRUE(dialog.cmdRenew->isHidden());
  for (QWidget* shown : {static_cast<QWidget*>(dialog.Label1[0]), static_cast<QWidget*>(dialog.txtNtpPort),
                         static_cast<QWidget*>(dialog.lstServer), static_cast<QWidget*>(dialog.lblSet),
                         static_cast<QWidget*>(dialog.Frame1), static_cast<QWidget*>(dialog.txtOffset)}) {
    EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
  }
  EXPECT_EQ(dialog.Frame1->title(), QStringLiteral("Ｔｉｍｅ オフセット"));
  EXPECT_EQ(dialog.Frame2->title(), QStringLiteral("NTPサーバアドレスの編集"));
  EXPECT_EQ(dialog.chkAlways->layoutDirection(), Qt::RightToLeft);
  EXPECT_DOUBLE_EQ(dialog.txtNtpPort->font().pointSizeF(), 14.25);
  EXPECT_DOUBLE_EQ(dialog.lstServer->font().pointSizeF(), 12.0);
  EXPECT_DOUBLE_EQ(dialog.Label1[0]->font().pointSizeF(), 12.0);
}

TEST_F(frmSetTest, LoadFillsEveryControl) {
  settings.serverPort = "0123";
  settings.connectAtStartup = kYes;
  settings.adjustInterval = "25";
  settings.toleranceMs = "150";
  settings.allowedResponse = "700";
  settings.offsetSec = "-1.5";
  settings.stratum = "0";
  settings.serverList = {"first.example", "second.example"};
  frmSet& dialog = Open();

  EXPECT_EQ(dialog.txtNtpPort->text(), "0123");
  EXPECT_EQ(dialog.txtNtpPort->selectedText(), "0123");
  EXPECT_EQ(dialog.focusWidget(), dialog.txtNtpPort);
  EXPECT_TRUE(dialog.chkStrtup->isChecked());
  EXPECT_FALSE(dialog.chkAlways->isChecked());
  EXPECT_EQ(dialog.txtAutoSet->text(), "25");
  EXPECT_EQ(dialog.txtGosa->text(), "150");
  EXPECT_EQ(dialog.txtOuto->text(), "700");
  EXPECT_EQ(dialog.txtOffset->text(), "-1.5");
  EXPECT_EQ(dialog.txtStratum->text(), "0");
  ASSERT_EQ(dialog.lstServer->count(), 2);
  EXPECT_EQ(dialog.lstServer->item(1)->text(), "second.example");
  EXPECT_EQ(dialog.lstServer->currentRow(), 0);
  EXPECT_EQ(dialog.txtServer->text(), "first.example");
}

TEST_F(frmSetTest, ResidentBoxEnablesTheIntervalControls) {
  frmSet& dialog = Open();
  const QWidget* interval[] = {dialog.txtAutoSet, dialog.udAutoSet, dialog.lblAutoSet};
  for (const QWidget* w : interval) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  dialog.chkAlways->click();
  for (const QWidget* w : interval) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  dialog.chkAlways->click();
  for (const QWidget* w : interval) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  dialog.close();

  settings.resident = kYes;
  frmSet& resident = Open();
  EXPECT_TRUE(resident.chkAlways->isChecked());
  for (const QWidget* w :
       {static_cast<QWidget*>(resident.txtAutoSet), static_cast<QWidget*>(resident.udAutoSet),
        static_cast<QWidget*>(resident.lblAutoSet)}) {
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
}

// Every value of up to five digits, and a negative offset, shows whole: its
// advance fits the box's text area and all of its ink is drawn there.
TEST_F(frmSetTest, FiveDigitsShowWholeInEveryNumberBox) {
  frmSet& dialog = Open();
  dialog.chkAlways->click();  // enables the interval box
  struct Case {
    QLineEdit* box;
    std::vector<const char*> texts;
  };
  const std::vector<const char*> fiveDigits = {"65535", "30000", "12423", "10000", "99999"};
  std::vector<const char*> offsets = fiveDigits;
  offsets.push_back("-9999");
  offsets.push_back("-99999");
  const Case cases[] = {
      {dialog.txtNtpPort, fiveDigits}, {dialog.txtAutoSet, fiveDigits}, {dialog.txtGosa, fiveDigits},
      {dialog.txtOuto, fiveDigits},    {dialog.txtStratum, fiveDigits}, {dialog.txtOffset, offsets},
  };
  for (const Case& c : cases) {
    for (const char* text : c.texts) {
      SCOPED_TRACE(c.box->objectName().toStdString() + " " + text);
      c.box->setText(QString::fromUtf8(text));
      c.box->clearFocus();  // no caret among the digits
      const QRect area = TextArea(*c.box);
      EXPECT_LE(QFontMetricsF(c.box->font()).horizontalAdvance(c.box->text()),
                area.width() - 2 * kLineEditInnerMargin);

      const QImage shown = c.box->grab().toImage();
      const auto [first, last] = InkColumns(shown, area);
      ASSERT_GE(first, 0) << "nothing drawn";
      // Ink against an edge of the text area is ink cut off there.
      EXPECT_GT(first, area.left());
      EXPECT_LT(last, area.right());
      EXPECT_NEAR(last - first + 1, InkWidth(c.box->text(), c.box->font()), 1);
    }
  }
}

TEST_F(frmSetTest, ApplyPushesResidentStateAndListThenCloses) {
  frmSet& dialog = Open();
  QPointer<frmSet> watch(&dialog);
  dialog.chkAlways->click();
  dialog.txtAutoSet->setText("5");
  dialog.txtNtpPort->setText("");
  dialog.txtServer->setText("mine.example:10123");
  Click(dialog.lblAdd);
  ASSERT_EQ(messages.shown.size(), 1u);
  Click(dialog.lblSet);

  EXPECT_EQ(settings.resident, kYes);
  EXPECT_EQ(settings.adjustInterval, "5");
  EXPECT_EQ(settings.serverPort, "0");
  const std::vector<std::string> expected = {"ntp.nict.jp", "ntp.jst.mfeed.ad.jp", "jp.pool.ntp.org",
                                             "mine.example:10123"};
  EXPECT_EQ(settings.serverList, expected);
  EXPECT_EQ(mainWindow.chkAlwaysCalls, std::vector<bool>{true});
  EXPECT_EQ(mainWindow.intervalSeenByChkAlways, "5");
  EXPECT_EQ(mainWindow.cboServer, expected);
  EXPECT_TRUE(ClosedAndDeleted(watch));
}

TEST_F(frmSetTest, IntervalIsRoundedOnlyOnceTheFocusLeavesItsBox) {
  settings.resident = kYes;
  frmSet& applied = Open();
  applied.txtAutoSet->setFocus();
  applied.txtAutoSet->setText("2.5");
  Click(applied.lblSet);  // a label-button takes no focus
  EXPECT_EQ(settings.adjustInterval, "2.5");
  RunDeferredDeletes();

  frmSet& dialog = Open();
  const std::pair<const char*, const char*> cases[] = {
      {"2.5", "2"}, {"3.5", "4"}, {"", "10"}, {"0", "10"}, {"abc", "10"}, {"40000", "40000"},
  };
  for (const auto& [typed, after] : cases) {
    dialog.txtAutoSet->setText(typed);
    FocusOut(dialog.txtAutoSet);
    EXPECT_EQ(dialog.txtAutoSet->text(), after) << "typed \"" << typed << "\"";
  }
  dialog.txtAutoSet->setText("2.5");
  FocusOut(dialog.txtAutoSet);
  Click(dialog.lblSet);
  EXPECT_EQ(settings.adjustInterval, "2");
}

TEST_F(frmSetTest, UpDownStepsTheBoxAndSelectsItsText) {
  settings.resident = kYes;
  settings.adjustInterval = "29999";
  frmSet& dialog = Open();
  Arrow(*dialog.udAutoSet, Qt::UpArrow)->click();
  EXPECT_EQ(dialog.txtAutoSet->text(), "30000");
  EXPECT_EQ(dialog.focusWidget(), dialog.txtAutoSet);
  EXPECT_EQ(dialog.txtAutoSet->selectedText(), "30000");
  Arrow(*dialog.udAutoSet, Qt::UpArrow)->click();
  EXPECT_EQ(dialog.txtAutoSet->text(), "30000");

  dialog.txtAutoSet->setText("2");
  Arrow(*dialog.udAutoSet, Qt::DownArrow)->click();
  EXPECT_EQ(dialog.txtAutoSet->text(), "1");
  Arrow(*dialog.udAutoSet, Qt::DownArrow)->click();
  EXPECT_EQ(dialog.txtAutoSet->text(), "1");
  EXPECT_EQ(dialog.txtAutoSet->selectedText(), "1");

  dialog.txtAutoSet->setText("abc");
  Arrow(*dialog.udAutoSet, Qt::UpArrow)->click();
  Arrow(*dialog.udAutoSet, Qt::DownArrow)->click();
  EXPECT_EQ(dialog.txtAutoSet->text(), "abc");
}

TEST_F(frmSetTest, CancelAndCloseBoxChangeNothing) {
  const ClientSettings before = settings;
  for (bool useCloseBox : {false, true}) {
    SCOPED_TRACE(useCloseBox ? "close box" : "lblEnd");
    frmSet& dialog = Open();
    QPointer<frmSet> watch(&dialog);
    dialog.chkAlways->click();
    dialog.chkStrtup->click();
    dialog.txtNtpPort->setText("999");
    dialog.txtGosa->setText("1");
    dialog.txtServer->setText("x.example");
    Click(dialog.lblAdd);
    dialog.txtServer->setText("ntp.nict.jp");
    Click(dialog.lblDel);
    if (useCloseBox) {
      dialog.close();
    } else {
      Click(dialog.lblEnd);
    }
    EXPECT_TRUE(ClosedAndDeleted(watch));
  }
  EXPECT_EQ(settings.serverPort, before.serverPort);
  EXPECT_EQ(settings.resident, before.resident);
  EXPECT_EQ(settings.connectAtStartup, before.connectAtStartup);
  EXPECT_EQ(settings.toleranceMs, before.toleranceMs);
  EXPECT_EQ(settings.serverList, before.serverList);
  EXPECT_TRUE(mainWindow.chkAlwaysCalls.empty());
  EXPECT_EQ(mainWindow.cboServerCalls, 0);
}

TEST_F(frmSetTest, OpeningWhileOpenShowsTheSameDialogWithoutReloading) {
  frmSet& first = Open();
  first.txtNtpPort->setText("999");
  settings.serverPort = "555";
  frmSet& again = Open();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.txtNtpPort->text(), "999");

  first.close();
  frmSet& next = Open();  // a new dialog, even before the old one is deleted
  EXPECT_EQ(next.txtNtpPort->text(), "555");
}

TEST_F(frmSetTest, ServerEditorThroughTheWidgets) {
  settings.serverList = {"a.example", "b.example", "a.example"};
  frmSet& dialog = Open();
  dialog.lstServer->setCurrentRow(1);
  EXPECT_EQ(dialog.txtServer->text(), "b.example");

  dialog.txtServer->setText("a.example");
  Click(dialog.lblAdd);
  EXPECT_EQ(dialog.lstServer->count(), 3);
  EXPECT_EQ(dialog.focusWidget(), dialog.txtServer);
  EXPECT_EQ(dialog.txtServer->selectedText(), "a.example");
  EXPECT_TRUE(messages.shown.empty());

  dialog.lstServer->setCurrentRow(1);
  dialog.txtServer->setText("c.example");
  Click(dialog.lblEdit);
  EXPECT_EQ(dialog.lstServer->item(1)->text(), "c.example");
  EXPECT_EQ(dialog.lstServer->currentRow(), 1);

  dialog.txtServer->setText("a.example");
  Click(dialog.lblDel);
  ASSERT_EQ(dialog.lstServer->count(), 2);
  EXPECT_EQ(dialog.lstServer->item(0)->text(), "c.example");
  EXPECT_EQ(dialog.lstServer->item(1)->text(), "a.example");
  EXPECT_EQ(dialog.lstServer->currentRow(), 0);
  EXPECT_EQ(dialog.txtServer->text(), "c.example");
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].title, "NTPサーバのアドレス編集");
  EXPECT_EQ(messages.shown[1].text, "a.example\r\n\r\n削除しました。");
}

TEST_F(frmSetTest, ListTipShowsTheEntryUnderThePointerAndNoneBelowTheLast) {
  frmSet& dialog = Open();
  QWidget* viewport = dialog.lstServer->viewport();
  EXPECT_EQ(dialog.lstServer->toolTip(), QStringLiteral("ここで編集・追加・削除が出来ます。"));
  const QRect last = dialog.lstServer->visualItemRect(dialog.lstServer->item(2));
  const QPoint below(last.center().x(), last.bottom() + 10);
  ASSERT_LT(below.y(), viewport->height());
  const QPoint second = dialog.lstServer->visualItemRect(dialog.lstServer->item(1)).center();

  // A tip once shown fades out in its own time, so the empty space comes first.
  MoveOver(viewport, below);
  EXPECT_EQ(dialog.lstServer->toolTip(), QString());
  EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(TipShownAt(viewport, below), QString());

  MoveOver(viewport, second);
  EXPECT_EQ(dialog.lstServer->toolTip(), "ntp.jst.mfeed.ad.jp");
  EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(TipShownAt(viewport, second), "ntp.jst.mfeed.ad.jp");

  MoveOver(viewport, below, Qt::LeftButton);  // a held button changes nothing
  EXPECT_EQ(dialog.lstServer->toolTip(), "ntp.jst.mfeed.ad.jp");
  EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(frmSetTest, LabelButtonColoursFollowThePointer) {
  frmSet& dialog = Open();
  const QColor white = ColorFromBgr(kLabelButtonWhite);
  const QColor pressed(192, 255, 255);
  const QColor hover(255, 255, 192);
  EXPECT_EQ(ColorFromBgr(0xFFFFC0), pressed);
  EXPECT_EQ(ColorFromBgr(0xC0FFFF), hover);
  const QPoint centre = dialog.lblEnd->rect().center();

  SendMouse(dialog.lblEnd, QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(BackColor(*dialog.lblEnd), pressed);
  SendMouse(dialog.lblEnd, QEvent::MouseButtonRelease, centre, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(BackColor(*dialog.lblEnd), hover);
  EXPECT_NE(opener.Current(), nullptr);  // only the left button clicks

  MoveOver(dialog.lblSet, dialog.lblSet->rect().center());
  MoveOver(dialog.lblAdd, dialog.lblAdd->rect().center());
  EXPECT_EQ(BackColor(*dialog.lblSet), hover);
  EXPECT_EQ(BackColor(*dialog.lblEnd), hover);
  EXPECT_EQ(BackColor(*dialog.lblAdd), hover);

  // Controls without a move handling of their own pass nothing to the dialog.
  MoveOver(dialog.Label1[0], QPoint(2, 2));
  MoveOver(dialog.txtNtpPort, QPoint(2, 2));
  MoveOver(dialog.lstServer->viewport(), QPoint(2, 2));
  EXPECT_EQ(BackColor(*dialog.lblSet), hover);
  EXPECT_EQ(BackColor(*dialog.lblAdd), hover);

  MoveOver(dialog.txtServer, QPoint(2, 2));
  EXPECT_EQ(BackColor(*dialog.lblAdd), white);
  EXPECT_EQ(BackColor(*dialog.lblSet), hover);
  MoveOver(dialog.lblDel, dialog.lblDel->rect().center());
  MoveOver(dialog.Frame2, QPoint(2, 2));
  EXPECT_EQ(BackColor(*dialog.lblDel), white);
  EXPECT_EQ(BackColor(*dialog.lblEnd), hover);

  MoveOver(&dialog, QPoint(3, 3));
  for (LabelButton* button : {dialog.lblSet, dialog.lblEnd, dialog.lblAdd, dialog.lblEdit, dialog.lblDel}) {
    EXPECT_EQ(BackColor(*button), white) << button->objectName().toStdString();
  }
}

}  // namespace
}  // namespace tokeiro
