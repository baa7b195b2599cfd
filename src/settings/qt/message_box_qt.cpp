// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "settings/qt/message_box_qt.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QString>

#include "widgets/window_centring.h"

namespace tokeiro {
namespace {

// Room the frame's title bar takes besides the title (icon, buttons, padding),
// in line heights of the title font.
constexpr int kTitleBarExtraLines = 6;

// A width, in pixels, at which the window manager draws the whole title. Qt
// knows neither its font nor its buttons, so it takes the larger of the
// system's title font and the box's own, bold, and generous room.
int WidthForTitle(const QString& title, const QFont& boxFont) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  if (font.pointSizeF() < boxFont.pointSizeF()) font.setPointSizeF(boxFont.pointSizeF());
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(title) + kTitleBarExtraLines * metrics.height();
}

// Centred on the frame of the window that asks. QDialog's own placement
// subtracts the whole frame height above the box, which leaves it too high.
class CentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // fixes the box's size
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible()) return;
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    // Not yet mapped, the box's own frame is unknown; the window manager draws
    // the owner's alike.
    const QMargins frame(ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
                         ownerFrame.right() - ownerClient.right(),
                         ownerFrame.bottom() - ownerClient.bottom());
    const QScreen* screen = owner->screen();
    setGeometry(ClientRectCentredOn(ownerFrame, size(), frame,
                                    screen != nullptr ? screen->availableGeometry() : QRect()));
  }
};

}  // namespace

void QtInformationBox::Show(const std::string& text, const std::string& title) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // A label breaks lines at LF; a CR left in would show as a stray glyph.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString caption = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  CentredMessageBox box(QMessageBox::Information, caption, shown, QMessageBox::Ok, parent_);
  // An address typed by the user is shown as typed, never read as markup.
  box.setTextFormat(Qt::PlainText);
  // The box fixes its own size from its layout, so the width goes there: the
  // button row spans the whole box.
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
    buttons->setMinimumWidth(WidthForTitle(caption, box.font()));
  }
  box.exec();
}

}  // namespace tokeiro
