// The main window's system-wide hotkeys: show or hide, and the capture of
// the text selected in the application in front, looked up in language 1
// or 2; their activation and the tray menu's switch.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <cstdio>

#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kCloseDialogFirstText = 99012;
constexpr int kNoHotkeysText = 98013;

}  // namespace

void TWBuchDialog::MakeHotkeys() {
  HotKey = new toolkit::THotKey(this);
  HotKey->setObjectName(QStringLiteral("HotKey"));
  HotKey1mit = new toolkit::THotKey(this);
  HotKey1mit->setObjectName(QStringLiteral("HotKey1mit"));
  HotKey2mit = new toolkit::THotKey(this);
  HotKey2mit->setObjectName(QStringLiteral("HotKey2mit"));
  WarteTimer = new QTimer(this);
  WarteTimer->setObjectName(QStringLiteral("WarteTimer"));
  WarteTimer->setInterval(kWarteTimerInterval);
  connect(HotKey, &toolkit::THotKey::KeyDown, this, [this] { HotKeyKeyDown(); });
  connect(HotKey1mit, &toolkit::THotKey::KeyDown, this, [this] { HotKey1mitKeyDown(); });
  connect(HotKey2mit, &toolkit::THotKey::KeyDown, this, [this] { HotKey2mitKeyDown(); });
  connect(WarteTimer, &QTimer::timeout, this, &TWBuchDialog::WarteTimerTimer);
}

void TWBuchDialog::ActivateHotkeys(int32_t general, int32_t first, int32_t second, bool on) {
  // All three let go first, so that a combination one of them gives up is
  // free for another.
  for (toolkit::THotKey* hotKey : {HotKey, HotKey1mit, HotKey2mit}) hotKey->SetActive(false);
  HotKey->SetHotKey(general);
  HotKey1mit->SetHotKey(first);
  HotKey2mit->SetHotKey(second);
  // Flipped here and back by ToggleHotkeys, which captions the tray entry.
  settings_.hotKeyOn = !on;
  ToggleHotkeys();
}

void TWBuchDialog::ToggleHotkeys() {
  const bool on = !settings_.hotKeyOn;
  settings_.hotKeyOn = on;
  for (toolkit::THotKey* hotKey : {HotKey, HotKey1mit, HotKey2mit}) hotKey->SetActive(on);
  TrayHotkey->setText(toolkit::FromAnsi(Text(on ? 98012 : 98011)));
  if (on) SayOnceWithoutHotkeys();
}

void TWBuchDialog::SayOnceWithoutHotkeys() {
  static bool said = false;
  if (said || toolkit::THotKey::Available()) return;
  said = true;
  const std::string text = Text(kNoHotkeysText);
  std::fprintf(stderr, "rureredaded: %s\n", toolkit::FromAnsi(text).toLocal8Bit().constData());
  // On a Wayland desktop the user sees it once; elsewhere (a console, a
  // test) the line above is enough.
  if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
    ShowMessage(kNoticeCaptionNumber, text, 3, true);
  }
}

void TWBuchDialog::HotKeyKeyDown() {
  if (!shown_) {
    ShowMainWindow(0);
    return;
  }
  // The dialogs of the program that are open in front of the window; a
  // message dialog is always the one in front.
  bool dialogOpen = false;
  bool messageOpen = false;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == this || !widget->isVisible() || !qobject_cast<QDialog*>(widget)) continue;
    dialogOpen = true;
    if (widget->objectName().toUpper().contains(QStringLiteral("MELDUNG"))) messageOpen = true;
  }
  if (!dialogOpen) {
    RememberPlacement();
    HideToTray();
  } else if (!messageOpen) {
    ShowMessage(kNoticeCaptionNumber, Text(kCloseDialogFirstText), 1, true);
  }
}

void TWBuchDialog::CaptureSelection(int side) {
  QGuiApplication::clipboard()->clear();
  if (SendKeys("^C") != 0) SendKeys("^C");
  warteTag_ = side;
  WarteTimer->start();
}

void TWBuchDialog::HotKey1mitKeyDown() { CaptureSelection(1); }

void TWBuchDialog::HotKey2mitKeyDown() { CaptureSelection(2); }

void TWBuchDialog::WarteTimerTimer() {
  WarteTimer->stop();
  const int side = warteTag_;
  warteTag_ = 0;
  ShowMainWindow(side);
}

int TWBuchDialog::SendKeys(const std::string& keys) {
  if (!actions_.sendKeys) return 1;
  return actions_.sendKeys(keys);
}

}  // namespace rure::shell
