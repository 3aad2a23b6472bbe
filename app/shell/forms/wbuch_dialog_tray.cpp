// Showing and hiding the main window: the notification area, each show of
// the window, and closing it.
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QShowEvent>

#include "app/lookup/start_lookup.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/save_hinweis_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/toolkit/ansi_text.h"
#include "tables/orrery_table.h"

namespace rure::shell {

void TWBuchDialog::ShowMainWindow(int side) {
  if (shown_) {
    raise();
    activateWindow();
  } else {
    // Without a tray the window waited minimised and is still visible:
    // showing it again runs no show event, so the show steps run here.
    const bool waitedMinimised = isVisible() && isMinimized();
    shown_ = true;
    if (startMaximised_) {
      showMaximized();
    } else if (waitedMinimised) {
      setWindowState(windowState() & ~Qt::WindowMinimized);
    } else {
      showNormal();
    }
    if (waitedMinimised) FormShow();
    raise();
    activateWindow();
  }
  if (side == 0) {
    Edit()->clear();
    Edit()->setFocus();
    return;
  }
  if (side != 1 && side != 2) return;
  QString text = QGuiApplication::clipboard()->text().trimmed();
  if (text.isEmpty()) return;
  // Line breaks and other control characters go; the parts join up.
  QString clean;
  for (QChar c : text) {
    if (c.unicode() >= 32) clean += c;
  }
  if (tabbed_) {
    if (tabbed_->SearchSide() != side) tabbed_->SwitchSearchSide();
  } else {
    session_.searchSide = side == 1 ? dictionary::Side::kMother : dictionary::Side::kForeign;
    settings_.part = side;
    const QSignalBlocker blocker(SuchRegister);
    SuchRegister->setCurrentIndex(side - 1);
  }
  Edit()->setText(clean);
  StartLookup();
}

void TWBuchDialog::HideToTray() {
  if (!trayAvailable_) {
    // Nowhere to hide: the window waits minimised.
    RememberPlacement();
    showMinimized();
    // Showing a window that was hidden runs the show steps, which count it
    // as shown; minimised it is not.
    shown_ = false;
    return;
  }
  if (!TrayIcon->isVisible()) TrayIcon->show();
  shown_ = false;
  hide();
}

void TWBuchDialog::StartInTray() { StartTimer->start(); }

void TWBuchDialog::StartTimerTimer() {
  StartTimer->stop();
  HideToTray();
}

void TWBuchDialog::TrayIconMouseDown() {
  if (shown_) {
    RememberPlacement();
    HideToTray();
  } else {
    ShowMainWindow(0);
  }
}

void TWBuchDialog::TrayBeendenClick() {
  if (shown_) {
    raise();
    activateWindow();
    return;
  }
  exitFromTray_ = true;
  close();
}

void TWBuchDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TWBuchDialog::FormShow() {
  shown_ = true;
  if (tabbed_) ShowTabbedLayout();
  // Flipped here and back by ToggleHotkeys, which captions the tray entry.
  settings_.hotKeyOn = !settings_.hotKeyOn;
  ToggleHotkeys();

  session_.results.Clear();
  session_.selectedRow = -1;
  session_.hitCount = session_.lineCount = 0;
  session_.wordTypeFilter = 0;
  ErgebnisListe->Clear();
  ShowIdleEntryLabels();
  ShowIdleHitCount();

  MachResize();
  session_.lastLookupInterruptible = true;
  // From now on dialogs centre on the main window.
  Forms().mainWindowBounds = frameGeometry();
  ShowFilterState();
  if (Edit()->isVisible()) Edit()->setFocus();
}

void TWBuchDialog::closeEvent(QCloseEvent* event) {
  if (lookupRunning_) {
    // The table must not close under a running lookup: it stops first.
    session_.abortFlag = true;
    pendingClose_ = true;
    event->ignore();
    return;
  }
  RememberPlacement();
  if (settings_.save && !exitFromTray_) {
    bool showAgain = true;
    const int answer = ShowExitNotice(showAgain);
    settings_.save = showAgain;
    if (answer == kExitNoticeCancel) {
      event->ignore();
      return;
    }
  }
  shown_ = false;
  if (actions_.saveSettings) actions_.saveSettings();
  // The combinations are free for other programs once the window closed;
  // the setting keeps whether they were in use.
  for (toolkit::THotKey* hotKey : {HotKey, HotKey1mit, HotKey2mit}) hotKey->SetActive(false);
  WarteTimer->stop();
  if (session_.dictionary) session_.dictionary->Close();
  TrayIcon->hide();
  event->accept();
  if (actions_.showExitInfo) actions_.showExitInfo();
  emit closed();
}

}  // namespace rure::shell
