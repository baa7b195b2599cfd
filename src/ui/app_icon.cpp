#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tokeiro {
namespace {

QPixmap ClockFace(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  painter.setPen(QPen(QColor(0, 90, 160), s / 14));
  painter.setBrush(QColor(255, 255, 255));
  painter.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
  painter.setPen(QPen(QColor(40, 40, 40), s / 12, Qt::SolidLine, Qt::RoundCap));
  const QPointF centre(s / 2, s / 2);
  painter.drawLine(centre, QPointF(s / 2, s * 0.22));   // minute hand at 12
  painter.drawLine(centre, QPointF(s * 0.70, s / 2));   // hour hand at 3
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 139, 35));
  painter.drawEllipse(centre, s / 14, s / 14);
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(ClockFace(size));
  return icon;
}

}  // namespace tokeiro
