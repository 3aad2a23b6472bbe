/*
 * Widget-level tests for the toolkit. They paint the skin into an image and probe it pixel by
 * pixel, and check that the skin refuses incomplete piece sets. They also cover the header list
 * box's rows, data, height and click signal, and the button bar's corner placement and the halves
 * that answer clicks.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "app/toolkit/button_bar.h"
#include "app/toolkit/header_list_box.h"
#include "app/toolkit/skin.h"

namespace rure::toolkit {
namespace {

// An opaque pixmap of a single colour, so any one pixel of it identifies the piece.
QPixmap Solid(int width, int height, QColor colour) {
  QPixmap piece(width, height);
  piece.fill(colour);
  return piece;
}

TEST(SkinTest, FramePiecesLandWhereTheyBelong) {
  // Each piece in a colour of its own.
  std::vector<QPixmap> pieces;
  for (int i = 0; i < TSkin::kPieceCount; ++i) {
    const QColor colour(10 * i, 255 - 10 * i, 100);
    // Caption and menu pieces are 20 high to fill their 20-pixel bands, and all other pieces are 4
    // by 4. The caption's right end is 48 wide, so x = 190 of a 200-wide window falls inside it.
    const bool caption = i <= TSkin::kCaptionRightEnd;
    const bool menu = i >= TSkin::kMenuLeft;
    pieces.push_back(Solid(i == TSkin::kCaptionRightEnd ? 48 : 4, caption || menu ? 20 : 4, colour));
  }
  TSkin skin;
  ASSERT_TRUE(skin.SetPieces(pieces));
  QImage window(200, 100, QImage::Format_RGB32);
  window.fill(Qt::white);
  QPainter painter(&window);
  skin.PaintFrame(painter, window.size());
  painter.end();
  auto colourOf = [&](int piece) { return pieces[piece].toImage().pixel(0, 0); };
  // The probed rows are 5 in the caption, 25 in the menu bar (rows 20 to 39) and 41 in the top
  // edge (40 to 43). Row 70 lies in the side edges (44 to 95) and row 98 in the bottom row (96 to
  // 99).
  EXPECT_EQ(window.pixel(50, 5), colourOf(TSkin::kCaptionTile));
  EXPECT_EQ(window.pixel(190, 5), colourOf(TSkin::kCaptionRightEnd));
  EXPECT_EQ(window.pixel(1, 25), colourOf(TSkin::kMenuLeft));
  EXPECT_EQ(window.pixel(100, 25), colourOf(TSkin::kMenuTile));
  EXPECT_EQ(window.pixel(198, 25), colourOf(TSkin::kMenuRight));
  EXPECT_EQ(window.pixel(1, 41), colourOf(TSkin::kTopLeft));
  EXPECT_EQ(window.pixel(100, 41), colourOf(TSkin::kTopTile));
  EXPECT_EQ(window.pixel(1, 70), colourOf(TSkin::kLeftEdge));
  EXPECT_EQ(window.pixel(198, 70), colourOf(TSkin::kRightEdge));
  EXPECT_EQ(window.pixel(100, 98), colourOf(TSkin::kBottomTile));
  EXPECT_EQ(window.pixel(198, 98), colourOf(TSkin::kBottomRight));
  EXPECT_EQ(window.pixel(100, 70), QColor(Qt::white).rgb());  // the inside stays
}

TEST(SkinTest, IncompleteSkinsAreRefused) {
  TSkin skin;
  std::vector<QPixmap> pieces(TSkin::kPieceCount, Solid(4, 4, Qt::black));
  // A single null pixmap among the first kPieceCount is enough for a refusal, and three pieces are
  // refused for being too few.
  pieces[TSkin::kLeftEdge] = QPixmap();
  EXPECT_FALSE(skin.SetPieces(pieces));
  EXPECT_FALSE(skin.SetPieces(std::vector<QPixmap>(3, Solid(4, 4, Qt::black))));
  // Both refusals leave the skin unloaded, and so does the missing file.
  EXPECT_FALSE(skin.Loaded());
  EXPECT_TRUE(skin.PieceAt(0).isNull());
  EXPECT_FALSE(skin.Load("missing.bml"));
}

TEST(HeaderListBoxTest, RowsKeepTextDatumAndFixedHeight) {
  THeaderListBox list;
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  list.SetRowFont(font);
  // The expected row height is the bounding height of sample text with a capital and a descender,
  // plus four pixels.
  EXPECT_EQ(list.RowHeight(), QFontMetrics(font).boundingRect(QStringLiteral("Agq")).height() + 4);
  list.AddRow(QStringLiteral("Haus|house|Substantiv"), 2);
  list.AddRow(QStringLiteral("gehen|go|Verb"), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.RowText(1), "gehen|go|Verb");
  EXPECT_EQ(list.RowDatum(1), 1);
  // Adding rows does not select any of them.
  EXPECT_EQ(list.CurrentRow(), -1);
  EXPECT_EQ(list.List()->visualItemRect(list.List()->item(1)).height(), list.RowHeight());

  QSignalSpy clicked(&list, &THeaderListBox::rowClicked);
  list.SetCurrentRow(1);
  EXPECT_EQ(list.CurrentRow(), 1);
  EXPECT_EQ(clicked.count(), 0);  // only the user's picks count as clicks
  list.SetCurrentRow(-1);
  EXPECT_EQ(list.CurrentRow(), -1);
  list.SetCaption(2, QStringLiteral("Wortart"));
  EXPECT_EQ(list.Caption(2), "Wortart");
}

TEST(ButtonBarTest, OneOrTwoButtonsAnswerTheirHalves) {
  QWidget dialog;
  dialog.resize(300, 120);
  TButtonBar bar(&dialog);
  bar.PlaceInCorner();
  // The bar is 193 by 23 and sits flush in the bottom-right corner of its 300 by 120 parent.
  EXPECT_EQ(bar.geometry(), QRect(300 - 193, 120 - 23, 193, 23));
  QSignalSpy left(&bar, &TButtonBar::leftClicked);
  QSignalSpy right(&bar, &TButtonBar::rightClicked);

  // One button: only the right half answers.
  bar.SetCaptions(QString(), QStringLiteral("OK"));
  // One click near the left end of the bar and one near the right end.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(170, 10));
  EXPECT_EQ(left.count(), 0);
  EXPECT_EQ(right.count(), 1);

  bar.SetCaptions(QStringLiteral("Ja"), QStringLiteral("Nein"));
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(170, 10));
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(right.count(), 2);
  // The real buttons carry the keyboard.
  bar.LeftButton()->click();
  EXPECT_EQ(left.count(), 2);
}

}  // namespace
}  // namespace rure::toolkit
