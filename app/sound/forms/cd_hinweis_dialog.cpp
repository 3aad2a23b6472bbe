/*
 * A fixed-size notice dialog that shows a CD hint with a bold heading, wrapped text and an
 * optional check box, and answers repeat or ignore. SetCaptions fills the title, default heading
 * and captions from the form texts, and Prepare then puts in the request's text and may replace
 * the heading. AskCdHint builds the dialog, prepares it, runs it modally and turns the result code
 * and the check box into a HintAnswer.
 */
#include "app/sound/forms/cd_hinweis_dialog.h"

#include <QKeyEvent>

#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/modal_dialogs.h"
#include "app/toolkit/ansi_text.h"

namespace rure::sound {
namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 200;
// Text numbers looked up in the form texts for the default heading and the check box caption.
constexpr int kDefaultHeadingText = 99015;
constexpr int kCheckText = 99017;

}  // namespace

TCDHinweisDialog::TCDHinweisDialog(QWidget* parent)
    : TOwnFenster(parent),
      UeberschriftLabel(new QLabel(this)),
      HinweisLabel(new QLabel(this)),
      HinweisCheck(new QCheckBox(this)) {
  setObjectName(QStringLiteral("TCDHinweisDialog"));
  UeberschriftLabel->setObjectName(QStringLiteral("UeberschriftLabel"));
  HinweisLabel->setObjectName(QStringLiteral("HinweisLabel"));
  HinweisCheck->setObjectName(QStringLiteral("HinweisCheck"));
  setFixedSize(kWidth, kHeight);
  QFont bold = UeberschriftLabel->font();
  bold.setBold(true);
  UeberschriftLabel->setFont(bold);
  // The labels span the width less a 14-pixel margin at each side.
  UeberschriftLabel->setGeometry(14, 34, kWidth - 28, 20);
  HinweisLabel->setWordWrap(true);
  HinweisLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  HinweisLabel->setGeometry(14, 60, kWidth - 28, 84);
  HinweisCheck->setGeometry(14, 150, kWidth - 28 - toolkit::TButtonBar::kWidth, 20);
  // Stays hidden unless a request asks for it in Prepare.
  HinweisCheck->hide();
  // The left button ends the dialog with kHintRepeat and the right with kHintIgnore; AskCdHint
  // turns these codes into the answer.
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, [this] { done(kHintRepeat); });
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, [this] { done(kHintIgnore); });
  // Enter triggers the left button.
  buttonbox->LeftButton()->setDefault(true);
  SetCaptions();
}

void TCDHinweisDialog::SetCaptions() {
  setWindowTitle(toolkit::FromAnsi(shell::Forms().LookupText(shell::kNoticeCaptionNumber)));
  UeberschriftLabel->setText(toolkit::FromAnsi(shell::Forms().LookupText(kDefaultHeadingText)));
  HinweisCheck->setText(toolkit::FromAnsi(shell::Forms().LookupText(kCheckText)));
  SetButtonLayout(shell::laWiederholenIgnorieren);
}

void TCDHinweisDialog::Prepare(const HintRequest& request) {
  // An empty heading keeps the heading already shown, which for a new dialog is the default from
  // SetCaptions.
  if (!request.heading.empty()) UeberschriftLabel->setText(toolkit::FromAnsi(request.heading));
  HinweisLabel->setText(toolkit::FromAnsi(request.text));
  // Unchecked on each Prepare, so an answer never carries an earlier tick.
  HinweisCheck->setChecked(false);
  HinweisCheck->setVisible(request.showCheckBox);
}

void TCDHinweisDialog::keyPressEvent(QKeyEvent* event) {
  // Escape is the cancel button "Ignorieren".
  if (event->key() == Qt::Key_Escape) {
    done(kHintIgnore);
    return;
  }
  // Other keys go to the base window's handling.
  TOwnFenster::keyPressEvent(event);
}

HintAnswer AskCdHint(const HintRequest& request) {
  TCDHinweisDialog dialog;
  dialog.Prepare(request);
  // Focus is set after Prepare and before the modal loop starts.
  dialog.buttonbox->LeftButton()->setFocus();
  const int result = shell::RunModal(dialog);
  HintAnswer answer;
  // Only the repeat code sets repeat; any other result reads as not repeating.
  answer.repeat = result == kHintRepeat;
  // The tick counts only when the request showed the box.
  answer.checked = request.showCheckBox && dialog.HinweisCheck->isChecked();
  return answer;
}

}  // namespace rure::sound
