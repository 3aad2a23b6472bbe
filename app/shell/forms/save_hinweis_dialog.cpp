/*
 * Shows the exit notice: three wrapped text lines and a check box above the OK and Cancel bar. The
 * buttons end the dialog with `kExitNoticeOk` or `kExitNoticeCancel`, and Escape counts as Cancel.
 * `ShowExitNotice` runs the dialog modally, turns any other result into Cancel, and reports in
 * `showAgain` whether the box was left unchecked.
 */
#include "app/shell/forms/save_hinweis_dialog.h"

#include <QKeyEvent>

#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/modal_dialogs.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 190;
constexpr int kLineTexts[3] = {98200, 98201, 98202};
constexpr int kEndCheckText = 99014;

}  // namespace

TSaveHinweisDialog::TSaveHinweisDialog(QWidget* parent)
    : TOwnFenster(parent), EndCheck(new QCheckBox(this)) {
  setObjectName(QStringLiteral("TSaveHinweisDialog"));
  EndCheck->setObjectName(QStringLiteral("EndCheck"));
  setFixedSize(kWidth, kHeight);
  // The lines are stacked 6 pixels apart at 36, 60 and 100, which leaves `top` at 124 and puts the
  // check box at 128.
  int top = 36;
  const int heights[3] = {18, 34, 18};
  for (int i = 0; i < 3; ++i) {
    lines_[i] = new QLabel(this);
    lines_[i]->setWordWrap(true);
    lines_[i]->setGeometry(14, top, kWidth - 28, heights[i]);
    top += heights[i] + 6;
  }
  // The check box is narrowed by the bar's width so that it ends before the button bar in the
  // corner.
  EndCheck->setGeometry(14, top + 4, kWidth - 28 - toolkit::TButtonBar::kWidth, 20);
  helpTopic = 2000;
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, [this] { done(kExitNoticeOk); });
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this,
          [this] { done(kExitNoticeCancel); });
  buttonbox->LeftButton()->setDefault(true);
  SetCaptions();
}

void TSaveHinweisDialog::SetCaptions() {
  setWindowTitle(toolkit::FromAnsi(Forms().LookupText(kNoticeCaptionNumber)));
  for (int i = 0; i < 3; ++i) lines_[i]->setText(toolkit::FromAnsi(Forms().LookupText(kLineTexts[i])));
  EndCheck->setText(toolkit::FromAnsi(Forms().LookupText(kEndCheckText)));
  SetButtonLayout(laOkAbbrechen);
}

void TSaveHinweisDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    done(kExitNoticeCancel);
    return;
  }
  TOwnFenster::keyPressEvent(event);
}

int ShowExitNotice(bool& showAgain) {
  TSaveHinweisDialog dialog;
  dialog.buttonbox->LeftButton()->setFocus();
  // Any result other than OK, such as the close spot's reject, counts as Cancel.
  const int result = RunModal(dialog) == kExitNoticeOk ? kExitNoticeOk : kExitNoticeCancel;
  // `showAgain` is set after either button.
  showAgain = !dialog.EndCheck->isChecked();
  return result;
}

}  // namespace rure::shell
