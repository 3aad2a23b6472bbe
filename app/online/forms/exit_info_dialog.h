// The exit info window: the maker's current info picture, shown when the
// program ends, with up to six invisible areas over it that open a web page
// or a mail link with the desktop's default handler.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <array>
#include <string>

#include "app/online/info_areas.h"
#include "app/shell/forms/own_fenster.h"

namespace rure::online {

// An invisible clickable area (a link label without caption).
class TInfoArea : public QWidget {
  Q_OBJECT

 public:
  explicit TInfoArea(QWidget* parent);
  QString target;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Where the window goes: centred horizontally on the main window's bounds
// (division rounding toward zero); vertically too, unless the screen is
// lower than the client, when the window's bottom meets the screen's.
QPoint ExitInfoPosition(const QRect& mainBounds, QSize windowSize, int screenHeight);

class TExitInfoDialog : public shell::TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kExtraWidth = 39;
  static constexpr int kExtraHeight = 78;
  static constexpr int kBevelLeft = 16;
  static constexpr int kBevelTop = 32;

  explicit TExitInfoDialog(QWidget* parent = nullptr);

  // Loads the picture and the areas and sizes the window. A picture that
  // cannot be loaded leaves it empty; a missing areas file, no areas.
  void Prepare(const std::string& pictureFile, const std::string& areasFile,
               const std::string& dataDirectory);

  QFrame* Bevel1;
  QLabel* Image1;
  std::array<TInfoArea*, kMaxInfoAreas> Labels;

  // Opens the area's target; an area whose target cannot be opened is
  // disabled for the rest of the window's life.
  void AreaClick(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString dataDirectory_;
};

// Makes the window, shows it modally and frees it. The closing step calls
// it when the info number is not 999 and the picture exists.
void ShowExitInfo(const std::string& pictureFile, const std::string& areasFile,
                  const std::string& dataDirectory);

}  // namespace rure::online
