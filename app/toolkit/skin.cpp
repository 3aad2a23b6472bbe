/*
 * Loads a window skin from a bitmap-list file whose entries are PNG data and requires every frame
 * piece to decode. It paints the frame as caption strip, menu bar, top edge, side edges and bottom
 * row, each built from fixed end pieces around a tiled middle. A skin counts as loaded exactly
 * when its piece vector is non-empty, so each failure path leaves that vector empty.
 */
#include "app/toolkit/skin.h"

#include <QFile>

#include "app/toolkit/bitmap_list_file.h"

namespace rure::toolkit {
namespace {

// Left end, a tile repeated to the right, right end, in one row.
void PaintRow(QPainter& painter, int y, int width, const QPixmap& left, const QPixmap& tile,
              const QPixmap& right) {
  // The right end is drawn last, so on a window narrower than both ends it overlaps the left end.
  painter.drawPixmap(0, y, left);
  const int tileWidth = width - left.width() - right.width();
  if (tileWidth > 0) painter.drawTiledPixmap(left.width(), y, tileWidth, tile.height(), tile);
  painter.drawPixmap(width - right.width(), y, right);
}

}  // namespace

bool TSkin::Load(const std::string& path) {
  // Cleared first, so a failed load never leaves an earlier skin in place.
  pieces_.clear();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const std::optional<std::vector<std::string>> pieces =
      ParseBitmapList(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!pieces) return false;
  std::vector<QPixmap> pictures;
  for (const std::string& piece : *pieces) {
    // A piece that fails to decode stays a null pixmap. SetPieces refuses the whole skin if that
    // piece is among the first kPieceCount.
    QPixmap picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(piece.data()),
                         static_cast<uint>(piece.size()), "PNG");
    pictures.push_back(picture);
  }
  return SetPieces(std::move(pictures));
}

bool TSkin::SetPieces(std::vector<QPixmap> pieces) {
  pieces_.clear();
  // Pieces beyond kPieceCount are kept and can be reached through PieceAt.
  if (pieces.size() < kPieceCount) return false;
  for (int i = 0; i < kPieceCount; ++i) {
    if (pieces[i].isNull()) return false;
  }
  pieces_ = std::move(pieces);
  return true;
}

QPixmap TSkin::PieceAt(int index) const {
  if (index < 0 || index >= static_cast<int>(pieces_.size())) return QPixmap();
  return pieces_[index];
}

int TSkin::LeftEdgeWidth() const { return Loaded() ? pieces_[kLeftEdge].width() : 0; }
int TSkin::RightEdgeWidth() const { return Loaded() ? pieces_[kRightEdge].width() : 0; }

void TSkin::PaintFrame(QPainter& painter, QSize window) const {
  if (!Loaded()) return;
  const int w = window.width();
  const int h = window.height();
  const QPixmap& captionEnd = pieces_[kCaptionRightEnd];
  // The caption tile fills everything left of the right end piece and is always kCaptionHeight
  // high, whatever the tile's own height.
  painter.drawTiledPixmap(0, 0, w - captionEnd.width(), kCaptionHeight, pieces_[kCaptionTile]);
  painter.drawPixmap(w - captionEnd.width(), 0, captionEnd);
  PaintRow(painter, kCaptionHeight, w, pieces_[kMenuLeft], pieces_[kMenuTile], pieces_[kMenuRight]);
  PaintRow(painter, kTopEdgeY, w, pieces_[kTopLeft], pieces_[kTopTile], pieces_[kTopRight]);
  const int bottomHeight = pieces_[kBottomTile].height();
  const int edgeTop = kTopEdgeY + pieces_[kTopTile].height();
  // With a 100-high window and 4-high top and bottom tiles, the sides run from row 44 for 100 - 4
  // - 44 = 52 rows. When no rows remain, the side edges are skipped.
  const int edgeHeight = h - bottomHeight - edgeTop;
  if (edgeHeight > 0) {
    painter.drawTiledPixmap(0, edgeTop, pieces_[kLeftEdge].width(), edgeHeight, pieces_[kLeftEdge]);
    painter.drawTiledPixmap(w - pieces_[kRightEdge].width(), edgeTop, pieces_[kRightEdge].width(),
                            edgeHeight, pieces_[kRightEdge]);
  }
  PaintRow(painter, h - bottomHeight, w, pieces_[kBottomLeft], pieces_[kBottomTile],
           pieces_[kBottomRight]);
}

}  // namespace rure::toolkit
