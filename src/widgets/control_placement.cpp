// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "widgets/control_placement.h"

#include <QString>
#include <QWidget>
#include <QtGlobal>

#include "widgets/twips.h"

namespace tokeiro {

std::vector<std::string> PlaceControls(QWidget& form, std::span<const ControlPlacement> rows,
                                       double twipsPerPixel) {
  std::vector<std::string> unplaced;
  for (const ControlPlacement& row : rows) {
    const QString parentName = QString::fromUtf8(row.parent);
    QWidget* parent = form.objectName() == parentName ? &form : form.findChild<QWidget*>(parentName);
    QWidget* control = parent == nullptr ? nullptr
                                         : parent->findChild<QWidget*>(QString::fromUtf8(row.name),
                                                                       Qt::FindDirectChildrenOnly);
    if (control == nullptr) {
      unplaced.push_back(std::string(row.parent) + "/" + row.name);
      qWarning("%s: the layout row %s names no control", qUtf8Printable(form.objectName()),
               unplaced.back().c_str());
      continue;
    }
    control->setGeometry(TwipsRect(row.left, row.top, row.width, row.height, twipsPerPixel));
    if (row.sizedToText) control->adjustSize();
  }
  return unplaced;
}

}  // namespace tokeiro
