// The kind of every dialog of the program: borderless, with a painted frame
// and title strip, help and close spots in the strip, dragged by any other
// point, its bottom-right corner cut off, the painted button bar in that
// corner, centred on the main window each time it is shown.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>

#include "app/shell/texts/button_bar_texts.h"
#include "app/shell/forms/form_environment.h"
#include "app/toolkit/button_bar.h"

namespace rure::shell {

class TOwnFenster : public QDialog {
  Q_OBJECT

 public:
  explicit TOwnFenster(QWidget* parent = nullptr);

  // The dialog's topic in the program's help (the help spot opens it).
  int helpTopic = kNoHelpTopic;

  // The painted button bar; its captions follow the layout and the
  // button-bar language of the dialog language.
  toolkit::TButtonBar* buttonbox;
  void SetButtonLayout(tLayout layout);

  // The title strip's picture (skin piece 0); a drawn strip without one.
  static void SetTitleStrip(const QPixmap& strip);

  // The client rectangle of the help and of the close spot.
  QRect HelpSpot() const;
  QRect CloseSpot() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // F1 opens the dialog's help topic like the help spot.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PaintTitleStrip(QPainter& painter);
  void ApplyShape();
  void CentreOnMainWindow();

  tLayout layout_ = laOk;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace rure::shell
