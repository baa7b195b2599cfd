#include "settings/japanese_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tokeiro {
namespace {

QString InstalledFamily(const QString& wanted) {
  const QStringList installed = QFontDatabase::families();
  const bool proportional = wanted == kProportionalGothic;
  const QStringList candidates =
      proportional ? QStringList{wanted, QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                                 QStringLiteral("IPAGothic")}
                   : QStringList{wanted, QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                                 QStringLiteral("IPAPGothic")};
  for (const QString& family : candidates) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (!japanese.isEmpty()) return japanese.front();
  return wanted;
}

}  // namespace

QFont JapaneseFont(const QString& family, double points, bool bold) {
  QFont font(InstalledFamily(family));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace tokeiro
