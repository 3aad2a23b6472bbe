// The window skin: pieces of a bitmap list ("wbhi.bml") that draw the main
// window's caption, menu bar and edges and the dialogs' title strip.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <string>
#include <vector>

namespace rure::toolkit {

// The file of the window skin in the program's directory.
inline constexpr const char* kWindowSkinFile = "wbhi.bml";

class TSkin {
 public:
  // The pieces by index.
  enum Piece : int {
    kDialogTitleStrip = 0,
    kCaptionTile = 1,
    kCaptionRightEnd = 2,
    kTopLeft = 3,
    kTopTile = 4,
    kTopRight = 5,
    kBottomLeft = 6,
    kBottomTile = 7,
    kBottomRight = 8,
    kLeftEdge = 9,
    kRightEdge = 10,
    kMenuLeft = 11,
    kMenuTile = 12,
    kMenuRight = 13,
    kPieceCount = 14,
  };

  // The height of the caption and of the menu bar, and where the top edge
  // starts.
  static constexpr int kCaptionHeight = 20;
  static constexpr int kMenuBarHeight = 20;
  static constexpr int kTopEdgeY = 40;

  // Loads the pieces of a bitmap-list file. False (and no pieces) when the
  // file is missing, damaged, or lacks a piece or a picture of the frame.
  bool Load(const std::string& path);
  // Takes pieces that are already decoded (null pixmaps for missing ones).
  bool SetPieces(std::vector<QPixmap> pieces);

  bool Loaded() const { return !pieces_.empty(); }
  // A null pixmap when the skin is not loaded.
  QPixmap PieceAt(int index) const;

  int LeftEdgeWidth() const;
  int RightEdgeWidth() const;

  // Draws caption strip, menu bar and edges over the whole window.
  void PaintFrame(QPainter& painter, QSize window) const;

 private:
  std::vector<QPixmap> pieces_;
};

}  // namespace rure::toolkit
