// The painted button bar in the bottom-right corner of every dialog: 193 x 23
// pixels holding one button (its right half) or two slanted buttons (left
// confirms, right cancels or closes). Two small real buttons behind the bar
// carry the keyboard focus and the default and cancel keys; the bar
// highlights the button whose real button has the focus and the one under
// the mouse.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace rure::toolkit {

class TButtonBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 193;
  static constexpr int kHeight = 23;

  // The real buttons become children of `dialog`, behind the bar.
  explicit TButtonBar(QWidget* dialog);

  // An empty left caption leaves only the right button.
  void SetCaptions(const QString& left, const QString& right);
  QString LeftCaption() const { return left_; }
  QString RightCaption() const { return right_; }
  bool HasLeftButton() const { return !left_.isEmpty(); }

  // Puts the bar (and the real buttons behind it) into the dialog's
  // bottom-right corner.
  void PlaceInCorner();

  QPushButton* LeftButton() const { return leftButton_; }
  QPushButton* RightButton() const { return rightButton_; }

 signals:
  void leftClicked();
  void rightClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Part { kNone, kLeft, kRight };
  Part PartAt(QPoint point) const;

  QString left_;
  QString right_;
  QPushButton* leftButton_;
  QPushButton* rightButton_;
  Part hover_ = kNone;
  Part pressed_ = kNone;
};

}  // namespace rure::toolkit
