// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "ui/qt/app_icon.h"

namespace tokeiro {

// Drawn from SVG by Qt's SVG plugins (Debian: libqt6svg6) at every size asked for.
QIcon AppIcon() { return QIcon(QStringLiteral(":/tokeiro/org.example.tokeiro.Tokeiro.svg")); }

}  // namespace tokeiro
