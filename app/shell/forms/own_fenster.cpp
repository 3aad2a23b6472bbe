/*
 * Gives every dialog its frameless, modal look and its mouse and key behaviour. The constructor
 * creates the button bar with the OK layout. Painting draws a raised double frame and then the
 * title strip: a picture shared by all dialogs, or a gradient when there is no suitable picture.
 * Each show cuts the corner shape, places the bar in that corner and centres the dialog, and each
 * resize cuts the shape again. Left presses on the help spot, like F1, call
 * `Forms().showHelpTopic` when it is set. The close spot rejects the dialog, and any other left
 * press starts a drag that mouse moves continue and release ends.
 */
#include "app/shell/forms/own_fenster.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "app/shell/forms/form_environment.h"
#include "app/toolkit/ansi_text.h"
#include "app/toolkit/window_shape.h"

namespace rure::shell {
namespace {

constexpr int kStripTop = 5;
constexpr int kStripHeight = 22;
constexpr int kStripEndWidth = 130;
constexpr int kSpotTop = 8;
constexpr int kSpotBottom = 24;
const QColor kTabbedBackground(215, 225, 240);

QPixmap& TitleStrip() {
  // A single picture is shared by all dialogs; `SetTitleStrip` replaces it for every later paint.
  static QPixmap strip;
  return strip;
}

// The caption font: bold Tahoma 8, one point larger above 100 dots per inch
// after scaling by 96 / resolution.
QFont CaptionFont(const QWidget& widget) {
  QFont font(QStringLiteral("Tahoma"));
  font.setBold(true);
  const int dpi = widget.logicalDpiY();
  // At 120 dpi: 96 / 120 × 8 = 6.4, which rounds to 6, plus 1 gives 7 points. At 96 dpi the size
  // stays 8.
  font.setPointSize(dpi > 100 ? qRound(96.0 / dpi * 8) + 1 : 8);
  return font;
}

}  // namespace

TOwnFenster::TOwnFenster(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), buttonbox(new toolkit::TButtonBar(this)) {
  setModal(true);
  // The tabbed layout fills the background with a fixed colour instead of the palette's window
  // colour.
  if (Forms().tabbedLayout) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kTabbedBackground);
    setPalette(colours);
    setAutoFillBackground(true);
  }
  SetButtonLayout(laOk);
}

void TOwnFenster::SetTitleStrip(const QPixmap& strip) { TitleStrip() = strip; }

void TOwnFenster::SetButtonLayout(tLayout layout) {
  layout_ = layout;
  const ButtonBarCaptions captions = ButtonBarCaptionsOf(layout, Forms().ButtonBarLanguage());
  buttonbox->SetCaptions(toolkit::FromAnsi(captions.left), toolkit::FromAnsi(captions.right));
}

QRect TOwnFenster::HelpSpot() const {
  return QRect(QPoint(width() - 33, kSpotTop), QPoint(width() - 24, kSpotBottom));
}

QRect TOwnFenster::CloseSpot() const {
  return QRect(QPoint(width() - 23, kSpotTop), QPoint(width() - 9, kSpotBottom));
}

void TOwnFenster::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  const int barLeft = w - toolkit::TButtonBar::kWidth;
  const int barTop = h - toolkit::TButtonBar::kHeight;
  // A raised double frame; the right and bottom lines leave the bar's
  // corner free.
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor shadow = palette().color(QPalette::Shadow);
  // Inset 0 is the outer line and inset 1 the inner one. The outer right and bottom lines use the
  // shadow colour, the inner ones the dark colour.
  for (int inset = 0; inset < 2; ++inset) {
    painter.setPen(light);
    painter.drawLine(inset, inset, w - 1 - inset, inset);
    painter.drawLine(inset, inset, inset, h - 1 - inset);
    painter.setPen(inset == 0 ? shadow : dark);
    // These lines end at the bar's top and left edges, so the cut corner holding the button bar
    // stays clear.
    painter.drawLine(w - 1 - inset, inset, w - 1 - inset, barTop);
    painter.drawLine(inset, h - 1 - inset, barLeft, h - 1 - inset);
  }
  PaintTitleStrip(painter);
}

void TOwnFenster::PaintTitleStrip(QPainter& painter) {
  const int w = width();
  const QPixmap& strip = TitleStrip();
  // The picture must be wider than its two 130-pixel ends. The ends are copied as they are and the
  // middle is tiled between them. For a width of 440, the left end spans 5 to 135, the middle is
  // 440 − 135 − 5 − 130 = 170 wide, and the right end spans 305 to 435.
  if (!strip.isNull() && strip.width() > 2 * kStripEndWidth) {
    const int height = strip.height();
    painter.drawPixmap(5, kStripTop, strip, 0, 0, kStripEndWidth, height);
    const QPixmap middle = strip.copy(kStripEndWidth, 0, strip.width() - 2 * kStripEndWidth, height);
    painter.drawTiledPixmap(5 + kStripEndWidth, kStripTop, qMax(0, w - 135 - 5 - kStripEndWidth),
                            height, middle);
    painter.drawPixmap(w - 135, kStripTop, strip, strip.width() - kStripEndWidth, 0,
                       kStripEndWidth, height);
  } else {
    QLinearGradient gradient(0, kStripTop, 0, kStripTop + kStripHeight);
    gradient.setColorAt(0, QColor(0x3a, 0x62, 0xa8));
    gradient.setColorAt(1, QColor(0x1c, 0x35, 0x6b));
    painter.fillRect(QRect(5, kStripTop, w - 10, kStripHeight), gradient);
  }
  // The "?" and "×" glyphs are drawn in the same rectangles that `mousePressEvent` tests.
  painter.setPen(Qt::white);
  painter.drawText(HelpSpot(), Qt::AlignCenter, QStringLiteral("?"));
  painter.drawText(CloseSpot(), Qt::AlignCenter, QString(QChar(0x00D7)));
  painter.setFont(CaptionFont(*this));
  const QFontMetrics metrics(painter.font());
  // A baseline of 8 plus the ascent puts the top of the caption 8 pixels below the window's top.
  painter.drawText(12, 8 + metrics.ascent(), windowTitle());
}

void TOwnFenster::ApplyShape() {
  setMask(toolkit::CutCornerRegion(size()));
  buttonbox->PlaceInCorner();
}

void TOwnFenster::CentreOnMainWindow() {
  QRect bounds;
  // The main window's bounds take precedence over the screen. Without either, the bounds stay an
  // empty rectangle.
  if (Forms().mainWindowBounds) {
    bounds = *Forms().mainWindowBounds;
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    bounds = screen->geometry();
  }
  move(toolkit::CentredOn(bounds, size()));
}

void TOwnFenster::showEvent(QShowEvent* event) {
  // Shape and position are set before the base class shows the window.
  ApplyShape();
  CentreOnMainWindow();
  QDialog::showEvent(event);
}

void TOwnFenster::resizeEvent(QResizeEvent* event) {
  // The mask depends on the size, so it is rebuilt after every resize.
  QDialog::resizeEvent(event);
  ApplyShape();
}

void TOwnFenster::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (Forms().showHelpTopic) Forms().showHelpTopic(helpTopic);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TOwnFenster::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to QDialog unchanged.
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  if (HelpSpot().contains(point)) {
    if (Forms().showHelpTopic) Forms().showHelpTopic(helpTopic);
    return;
  }
  if (CloseSpot().contains(point)) {
    reject();
    return;
  }
  dragging_ = true;
  // The offset between the cursor and the window's top-left corner is kept, so the window does not
  // jump under the cursor while it is dragged.
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TOwnFenster::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - dragOffset_);
  }
}

void TOwnFenster::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QDialog::mouseReleaseEvent(event);
}

}  // namespace rure::shell
