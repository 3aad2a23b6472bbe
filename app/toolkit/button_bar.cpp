/*
 * Paints the dialog's button bar as one or two shapes and routes mouse and focus through the two
 * real push buttons behind it. The real buttons sit hidden under the bar and hold the keyboard
 * focus. A mouse click on a painted shape is turned into click() on the matching real button,
 * whose clicked signal is forwarded as leftClicked or rightClicked. Hover, press and focus state
 * decide only the colours used in paintEvent.
 */
#include "app/toolkit/button_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace rure::toolkit {
namespace {

// With a width of 193 the middle is 96, so the left shape's top edge ends at 100 and its bottom
// edge at 92.
constexpr int kSlant = 8;  // horizontal offset of the slanted middle edge

QPainterPath LeftShape() {
  QPainterPath path;
  const int middle = TButtonBar::kWidth / 2;
  path.moveTo(0, 0);
  path.lineTo(middle + kSlant / 2, 0);
  path.lineTo(middle - kSlant / 2, TButtonBar::kHeight);
  path.lineTo(0, TButtonBar::kHeight);
  path.closeSubpath();
  return path;
}

// Shifting both slanted corners right by 2 leaves a 2-pixel gap along the slant between the two
// shapes. A point inside the gap belongs to neither shape, so PartAt gives kNone there.
QPainterPath RightShape(bool alone) {
  QPainterPath path;
  const int middle = TButtonBar::kWidth / 2;
  if (alone) {
    // With one button, the right half starts at 96 and is 97 pixels wide.
    path.addRect(middle, 0, TButtonBar::kWidth - middle, TButtonBar::kHeight);
    return path;
  }
  path.moveTo(middle + kSlant / 2 + 2, 0);
  path.lineTo(TButtonBar::kWidth, 0);
  path.lineTo(TButtonBar::kWidth, TButtonBar::kHeight);
  path.lineTo(middle - kSlant / 2 + 2, TButtonBar::kHeight);
  path.closeSubpath();
  return path;
}

}  // namespace

TButtonBar::TButtonBar(QWidget* dialog)
    : QWidget(dialog), leftButton_(new QPushButton(dialog)), rightButton_(new QPushButton(dialog)) {
  setFixedSize(kWidth, kHeight);
  setMouseTracking(true);
  for (QPushButton* button : {leftButton_, rightButton_}) {
    // The tiny flat buttons exist only for focus and keys; the bar covers them, so the user clicks
    // the bar.
    button->setFixedSize(2, 2);
    button->setFlat(true);
    // The bar shows which real button has the focus.
    button->installEventFilter(this);
  }
  connect(leftButton_, &QPushButton::clicked, this, &TButtonBar::leftClicked);
  connect(rightButton_, &QPushButton::clicked, this, &TButtonBar::rightClicked);
  // The bar starts with the right button only.
  SetCaptions(QString(), QStringLiteral("OK"));
}

void TButtonBar::SetCaptions(const QString& left, const QString& right) {
  left_ = left;
  right_ = right;
  leftButton_->setText(left);
  rightButton_->setText(right);
  // Hiding and disabling an empty left button keeps it out of the focus chain and out of clicks.
  leftButton_->setVisible(!left.isEmpty());
  leftButton_->setEnabled(!left.isEmpty());
  update();
}

void TButtonBar::PlaceInCorner() {
  QWidget* dialog = parentWidget();
  // The position comes from the dialog's size at the time of the call.
  const int x = dialog->width() - kWidth;
  const int y = dialog->height() - kHeight;
  move(x, y);
  leftButton_->move(x + 4, y + 4);
  rightButton_->move(x + kWidth - 8, y + 4);
  // The real buttons are stacked under the bar and the bar is then raised, so the bar stays on top
  // of them.
  leftButton_->stackUnder(this);
  rightButton_->stackUnder(this);
  raise();
}

// The left shape is tested first and only when it is shown; with no left button, the right shape
// is the plain right-half rectangle.
TButtonBar::Part TButtonBar::PartAt(QPoint point) const {
  if (!rect().contains(point)) return kNone;
  if (HasLeftButton() && LeftShape().contains(point)) return kLeft;
  if (RightShape(!HasLeftButton()).contains(point)) return kRight;
  return kNone;
}

void TButtonBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor face(0x2c, 0x4f, 0x8c);
  const QColor lit(0x46, 0x74, 0xc0);
  const QColor focused(0x5d, 0x8f, 0xe0);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  painter.setFont(font);

  auto drawButton = [&](const QPainterPath& shape, const QString& caption, Part part,
                        QPushButton* real) {
    // Later tests override earlier ones: a disabled button is grey even under the mouse, and hover
    // beats focus.
    QColor fill = face;
    if (real->hasFocus()) fill = focused;
    if (hover_ == part) fill = lit;
    if (!real->isEnabled()) fill = Qt::gray;
    painter.fillPath(shape, fill);
    painter.setPen(QColor(0xd7, 0xe1, 0xf0));
    painter.drawPath(shape);
    painter.setPen(Qt::white);
    painter.drawText(shape.boundingRect(), Qt::AlignCenter, caption);
  };
  if (HasLeftButton()) drawButton(LeftShape(), left_, kLeft, leftButton_);
  drawButton(RightShape(!HasLeftButton()), right_, kRight, rightButton_);
}

void TButtonBar::mouseMoveEvent(QMouseEvent* event) {
  // Hover tracking without a pressed button relies on setMouseTracking in the constructor; the bar
  // repaints only when the part under the mouse changes.
  const Part part = PartAt(event->position().toPoint());
  if (part != hover_) {
    hover_ = part;
    update();
  }
}

void TButtonBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = PartAt(event->position().toPoint());
}

void TButtonBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Part part = PartAt(event->position().toPoint());
  const Part pressed = pressed_;
  pressed_ = kNone;
  // A click needs the press and the release on the same part, so dragging off a button cancels it.
  // A press and release both outside the shapes match as kNone and click nothing.
  if (part != pressed) return;
  if (part == kLeft && leftButton_->isEnabled()) leftButton_->click();
  if (part == kRight && rightButton_->isEnabled()) rightButton_->click();
}

bool TButtonBar::eventFilter(QObject* watched, QEvent* event) {
  // Focus moving between the real buttons changes which shape is lit. The event is still passed
  // on, not consumed.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
  return QWidget::eventFilter(watched, event);
}

void TButtonBar::leaveEvent(QEvent*) {
  // Clears the highlight when the mouse leaves the bar, since no further move event arrives.
  hover_ = kNone;
  update();
}

}  // namespace rure::toolkit
