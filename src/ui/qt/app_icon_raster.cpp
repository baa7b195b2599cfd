// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include <QDirIterator>

#include "ui/qt/app_icon.h"

namespace tokeiro {

// Drawn from the SVG at build time at each size (tools/icon): Qt for Windows
// here has no SVG plugins. The window and the notification area pick the size.
QIcon AppIcon() {
  QIcon icon;
  QDirIterator images(QStringLiteral(":/tokeiro/icon"), {QStringLiteral("*.png")});
  while (images.hasNext()) icon.addFile(images.next());
  return icon;
}

}  // namespace tokeiro
