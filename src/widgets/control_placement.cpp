#include "widgets/control_placement.h"

#include <QString>
#include <QWidget>

#include "widgets/twips.h"

namespace tokeiro {

void PlaceControls(QWidget& form, std::span<const ControlPlacement> rows, double twipsPerPixel) {
  for (const ControlPlacement& row : rows) {
    const QString parentName = QString::fromUtf8(row.parent);
    QWidget* parent = form.objectName() == parentName ? &form : form.findChild<QWidget*>(parentName);
    if (parent == nullptr) continue;
    auto* control = parent->findChild<QWidget*>(QString::fromUtf8(row.name), Qt::FindDirectChildrenOnly);
    if (control == nullptr) continue;
    control->setGeometry(TwipsRect(row.left, row.top, row.width, row.height, twipsPerPixel));
    if (row.sizedToText) control->adjustSize();
  }
}

}  // namespace tokeiro
