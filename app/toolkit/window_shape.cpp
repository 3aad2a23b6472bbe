/*
 * Geometry helpers for borderless windows. One builds a window mask with the bottom-right corner
 * cut off diagonally; the other finds the top-left point that centres a size on a rectangle.
 */
#include "app/toolkit/window_shape.h"

#include <QPolygon>

namespace rure::toolkit {

QRegion CutCornerRegion(QSize size) {
  const int w = size.width();
  const int h = size.height();
  QPolygon polygon;
  polygon << QPoint(0, 0) << QPoint(w, 0) << QPoint(w, h - kCutCorner) << QPoint(w - kCutCorner, h)
          << QPoint(0, h);
  return QRegion(polygon);
}

QPoint CentredOn(const QRect& bounds, QSize size) {
  return QPoint(bounds.left() + (bounds.width() - size.width()) / 2,
                bounds.top() + (bounds.height() - size.height()) / 2);
}

}  // namespace rure::toolkit
