// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/japanese_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tokeiro {
namespace {

QString InstalledFamily(const QString& wanted) {
  const bool proportional = wanted == kProportionalGothic;
  const QStringList candidates =
      proportional ? QStringList{wanted, QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                                 QStringLiteral("IPAGothic")}
                   : QStringList{wanted, QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                                 QStringLiteral("IPAPGothic")};
  // families() lists each font under one name only, the one in fontconfig's
  // language: "IPAゴシック" under a Japanese locale. hasFamily also knows the
  // other names.
  for (const QString& family : candidates) {
    if (QFontDatabase::hasFamily(family)) return family;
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

QFont JapaneseFiguresFont(const QString& family, double points) {
  return JapaneseFont(QFontDatabase::hasFamily(family) ? family : kFixedGothic, points);
}

}  // namespace tokeiro
