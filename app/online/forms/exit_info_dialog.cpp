/*
 * Builds the exit info window: a picture label inside a sunken frame, with kMaxInfoAreas
 * transparent clickable areas laid over it. Prepare loads the picture with a size cap and fixes
 * the window size from it. It then reads the area list, parses it with ParseInfoAreas and places
 * each area relative to the picture. A click turns the area's target into a URL with InfoTargetUrl
 * and opens it with QDesktopServices; if either step fails, that area is disabled. showEvent
 * centres the window, and ShowExitInfo runs Prepare and the modal show on a window that lives on
 * the stack.
 */
#include "app/online/forms/exit_info_dialog.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <fstream>
#include <sstream>

#include "app/online/forms/info_targets.h"
#include "app/online/forms/wbmeldungen_dialog.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/modal_dialogs.h"
#include "app/toolkit/ansi_text.h"

namespace rure::online {
namespace {

// The picture area before a picture is loaded.
constexpr int kStartWidth = 595;
constexpr int kStartHeight = 445;
// Larger files are no info picture or area list.
constexpr qint64 kMaxPictureBytes = 32 << 20;
// Files larger than 32 MiB are not decoded as a picture, and at most 1 MiB of the area list is
// read.
constexpr std::streamsize kMaxAreasBytes = 1 << 20;

}  // namespace

TInfoArea::TInfoArea(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_TranslucentBackground);
  // Every area starts hidden. Prepare shows only the areas it fills, so unused areas stay
  // invisible and cannot be clicked.
  hide();
}

void TInfoArea::mouseReleaseEvent(QMouseEvent* event) {
  // The click counts only when the left button is released inside the area, so pressing and then
  // dragging off cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

QPoint ExitInfoPosition(const QRect& mainBounds, QSize windowSize, int screenHeight) {
  const int left = mainBounds.left() + (mainBounds.width() - windowSize.width()) / 2;
  // When the window is taller than the screen, top is negative: a screen of 768 and a window of
  // 878 give -110, so the window's bottom meets the screen's bottom. The horizontal division
  // rounds toward zero, so (100 - 239) / 2 is -69.
  const int top = screenHeight < windowSize.height()
                      ? screenHeight - windowSize.height()
                      : mainBounds.top() + (mainBounds.height() - windowSize.height()) / 2;
  return {left, top};
}

TExitInfoDialog::TExitInfoDialog(QWidget* parent)
    : TOwnFenster(parent), Bevel1(new QFrame(this)), Image1(new QLabel(this)) {
  setObjectName(QStringLiteral("TExitInfoDialog"));
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(kBevelLeft + 2, kBevelTop + 2, kStartWidth, kStartHeight);
  for (int i = 0; i < kMaxInfoAreas; ++i) {
    Labels[i] = new TInfoArea(this);
    Labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    // i is captured by value, so each area reports its own index.
    connect(Labels[i], &TInfoArea::clicked, this, [this, i] { AreaClick(i); });
  }
  setWindowTitle(QString::fromLatin1(kProductName));
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::accept);
  buttonbox->RightButton()->setDefault(true);
  SetButtonLayout(shell::laOk);
}

void TExitInfoDialog::Prepare(const std::string& pictureFile, const std::string& areasFile,
                              const std::string& dataDirectory) {
  dataDirectory_ = QString::fromStdString(dataDirectory);
  QImageReader reader(QString::fromStdString(pictureFile));
  QPixmap picture;
  // A picture file above the cap leaves the pixmap null and is never decoded.
  if (reader.device() == nullptr || reader.device()->size() <= kMaxPictureBytes) {
    picture = QPixmap::fromImageReader(&reader);
  }
  Image1->setPixmap(picture);
  // A null picture counts as 0 by 0, so the window shrinks to the extras alone, 39 by 78.
  const QSize size = picture.isNull() ? QSize(0, 0) : picture.size();
  Image1->setGeometry(kBevelLeft + 2, kBevelTop + 2, size.width(), size.height());
  Bevel1->setGeometry(kBevelLeft, kBevelTop, size.width() + 4, size.height() + 4);
  // The size is the picture plus the fixed extras: a 200 by 100 picture gives 239 by 178.
  setFixedSize(size.width() + kExtraWidth, size.height() + kExtraHeight);

  std::ifstream in(areasFile, std::ios::binary);
  if (!in) return;
  std::string text(kMaxAreasBytes, '\0');
  in.read(text.data(), kMaxAreasBytes);
  // gcount trims the buffer to the bytes actually read, so a short file leaves no trailing zeros,
  // and a longer file is cut at 1 MiB.
  text.resize(static_cast<size_t>(in.gcount()));
  const std::vector<InfoArea> areas = ParseInfoAreas(text);
  // Labels[i] relies on ParseInfoAreas giving at most kMaxInfoAreas areas; the tests show a
  // seventh line dropped.
  for (size_t i = 0; i < areas.size(); ++i) {
    TInfoArea* label = Labels[i];
    // Area coordinates are relative to the picture's top-left corner, so Image1's position is
    // added to them.
    label->setGeometry(Image1->x() + areas[i].left, Image1->y() + areas[i].top, areas[i].width,
                       areas[i].height);
    // The target is stored as ANSI text in the file and converted here; the same string becomes
    // the tooltip.
    label->target = toolkit::FromAnsi(areas[i].target);
    label->setToolTip(label->target);
    label->setEnabled(true);
    label->show();
    // raise puts the area above the picture, so the area gets the mouse events.
    label->raise();
  }
}

void TExitInfoDialog::AreaClick(int index) {
  TInfoArea* label = Labels[index];
  if (!label->isEnabled()) return;
  const QUrl url = InfoTargetUrl(label->target, dataDirectory_);
  // A target that InfoTargetUrl refuses gives an invalid URL, and that URL, like an open that
  // fails, disables the area so further clicks do nothing.
  if (!url.isValid() || !QDesktopServices::openUrl(url)) label->setEnabled(false);
}

void TExitInfoDialog::showEvent(QShowEvent* event) {
  TOwnFenster::showEvent(event);
  QRect bounds;
  int screenHeight = 0;
  // The primary screen gives the default bounds and the height used for the tall-window case.
  // Main-window bounds, when set, replace only the bounds.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    bounds = screen->geometry();
    screenHeight = screen->geometry().height();
  }
  if (shell::Forms().mainWindowBounds) bounds = *shell::Forms().mainWindowBounds;
  // The window is placed after the base showEvent, using its fixed size.
  move(ExitInfoPosition(bounds, size(), screenHeight));
  buttonbox->RightButton()->setFocus();
}

void TExitInfoDialog::keyPressEvent(QKeyEvent* event) {
  // Return and Enter accept the window wherever the focus is. Other keys go to the base class.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  TOwnFenster::keyPressEvent(event);
}

void ShowExitInfo(const std::string& pictureFile, const std::string& areasFile,
                  const std::string& dataDirectory) {
  // The dialog lives on the stack, so it is freed when ShowExitInfo returns.
  TExitInfoDialog dialog;
  dialog.Prepare(pictureFile, areasFile, dataDirectory);
  shell::RunModal(dialog);
}

}  // namespace rure::online
