// Shapes and places of the program's borderless windows.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace rure::toolkit {

// How far the bottom-right corner of a dialog is cut off diagonally.
inline constexpr int kCutCorner = 21;

// The polygon (0, 0), (w, 0), (w, h - 21), (w - 21, h), (0, h).
QRegion CutCornerRegion(QSize size);

// The top-left corner that centres a window of `size` on `bounds`.
QPoint CentredOn(const QRect& bounds, QSize size);

}  // namespace rure::toolkit
