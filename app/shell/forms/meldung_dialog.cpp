/*
 * Shows every notice and problem in one message dialog. Prepare cuts and converts the texts, and
 * makes the text field as tall as the larger of the requested line count and what the wrapped text
 * needs. It also picks OK alone or Yes and No. Meldungsfenster and ShowMessage wrap the dialog in
 * RunModal, and OpenTarget falls back to a problem message when the desktop cannot open a target.
 */
#include "app/shell/forms/meldung_dialog.h"

#include <QDesktopServices>
#include <QKeyEvent>

#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/texts/format_text.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kTextTop = 36;
// "No program is set up to open this. Please open it yourself: <address>"
constexpr int kNoHandlerText = 98210;
constexpr int kTextMargin = 12;

// A carriage return (from "&$") breaks the line in a label.
QString LabelText(const std::string& text) {
  // The cut to kMessageLimit is made on the Windows-1252 bytes before conversion; "\r\n" pairs are
  // replaced first so that a pair yields one line break, not two.
  QString shown = toolkit::FromAnsi(text.substr(0, kMessageLimit));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

TMeldungDialog::TMeldungDialog(QWidget* parent)
    : TOwnFenster(parent), textLabel_(new QLabel(this)) {
  setObjectName(QStringLiteral("TMeldungDialog"));
  textLabel_->setObjectName(QStringLiteral("TextLabel"));
  textLabel_->setWordWrap(true);
  helpTopic = 2000;
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, [this] { done(kResultYes); });
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, [this] { done(kResultNo); });
}

void TMeldungDialog::Prepare(const std::string& text, const std::string& caption, int lines,
                             bool centred, bool yesNo) {
  textLabel_->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  setWindowTitle(toolkit::FromAnsi(caption.substr(0, kMessageLimit)));
  // The given line count is the least height; the text field grows to what
  // the text needs in the label's font, so no line is cut in any language.
  const int textWidth = kClientWidth - 2 * kTextMargin;
  textLabel_->setText(LabelText(text));
  // Example: lines = 2 gives 30 pixels; if the wrapped text needs 45, the field is 45 high. Zero
  // or negative line counts are treated as one.
  const int textHeight = qMax(qMax(1, lines) * kLineHeight, textLabel_->heightForWidth(textWidth));
  textLabel_->setGeometry(kTextMargin, kTextTop, textWidth, textHeight);
  // The 80 extra pixels cover the 36 above the text and the button bar below it.
  setFixedSize(kClientWidth, textHeight + 80);
  SetButtonLayout(yesNo ? laJaNein : laOk);
  // In OK mode the left button is disabled, and the right one, which answers kResultNo, becomes
  // the default and takes the focus.
  buttonbox->LeftButton()->setEnabled(yesNo);
  buttonbox->LeftButton()->setDefault(yesNo);
  buttonbox->RightButton()->setDefault(!yesNo);
  (yesNo ? buttonbox->LeftButton() : buttonbox->RightButton())->setFocus();
}

// Letter keys answer without a click; the switch does not check yesNo, so the Yes letters return
// kResultYes even when only OK is shown.
void TMeldungDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_J:
    case Qt::Key_Y:
    case Qt::Key_S:
    case Qt::Key_O:
      done(kResultYes);
      return;
    case Qt::Key_N:
    case Qt::Key_Escape:
      done(kResultNo);
      return;
    default:
      TOwnFenster::keyPressEvent(event);
  }
}

int Meldungsfenster(const std::string& text, const std::string& caption, int lines, bool centred,
                    bool yesNo) {
  TMeldungDialog dialog;
  dialog.Prepare(text, caption, lines, centred, yesNo);
  return RunModal(dialog);
}

int ShowMessage(int captionNumber, const std::string& text, int lines, bool centred) {
  return Meldungsfenster(text, Forms().LookupText(captionNumber), lines, centred, false);
}

bool OpenTarget(const QUrl& target) {
  if (QDesktopServices::openUrl(target)) return true;
  const QString shown = target.isLocalFile() ? target.toLocalFile() : target.toString();
  const std::string text =
      ExpandPlaceholders(Forms().LookupText(kNoHandlerText), {toolkit::ToAnsi(shown)});
  // The address or path fills the text's placeholder, shown as a left-aligned problem message
  // three lines high.
  ShowMessage(kProblemCaptionNumber, text, 3, false);
  return false;
}

}  // namespace rure::shell
