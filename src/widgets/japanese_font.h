// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

namespace tokeiro {

inline const QString kProportionalGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kFixedGothic = QStringLiteral("ＭＳ ゴシック");

// The named Japanese font at a size in points; where it is not installed,
// IPAPGothic (proportional) or IPAGothic (fixed), then any Japanese font.
QFont JapaneseFont(const QString& family, double points, bool bold = false);

// The named font for text that is mostly figures. Where the font is not
// installed the figures come from the fixed IPAGothic: its figures are half an
// em wide, as in both MS faces, while IPAPGothic's are 0.63 em.
QFont JapaneseFiguresFont(const QString& family, double points);

}  // namespace tokeiro
