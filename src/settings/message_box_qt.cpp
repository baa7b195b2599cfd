#include "settings/message_box_qt.h"

#include <QMessageBox>
#include <QString>

namespace tokeiro {

void QtInformationBox::Show(const std::string& text, const std::string& title) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // A label breaks lines at LF; a CR left in would show as a stray glyph.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Information,
                  QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), shown,
                  QMessageBox::Ok, parent_);
  // An address typed by the user is shown as typed, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace tokeiro
