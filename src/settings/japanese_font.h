#pragma once

#include <QFont>
#include <QString>

namespace tokeiro {

inline const QString kProportionalGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kFixedGothic = QStringLiteral("ＭＳ ゴシック");

// The named Japanese font at a size in points; where it is not installed,
// IPAPGothic (proportional) or IPAGothic (fixed), then any Japanese font.
QFont JapaneseFont(const QString& family, double points, bool bold = false);

}  // namespace tokeiro
