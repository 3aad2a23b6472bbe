/*
 * Builds the fixed-size dialog: five word-wrapped labels at fixed heights, an e-mail button and a
 * hidden label. SetCaptions runs last in the constructor and fills in every text by number in the
 * current dialog language. The e-mail button hands a "mailto:" address to QDesktopServices and
 * leaves the window open. The right button of the button bar accepts the dialog. ShowWBMeldungen
 * keeps the dialog on the stack and runs it through shell::RunModal.
 */
#include "app/online/forms/wbmeldungen_dialog.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/texts/format_text.h"
#include "app/toolkit/ansi_text.h"

namespace rure::online {
namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 330;
constexpr int kMargin = 16;

// Looks the number up in the forms' texts and converts the result from ANSI.
QString Text(int number) { return toolkit::FromAnsi(shell::Forms().LookupText(number)); }

// Every label spans the dialog less a margin on each side: 470 - 2 * 16 = 438 pixels wide. Only
// its top and height vary.
QLabel* WrappedLabel(QWidget* parent, const char* name, int top, int height) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(kMargin, top, kWidth - 2 * kMargin, height);
  return label;
}

}  // namespace

TWBMeldungenDialog::TWBMeldungenDialog(QWidget* parent)
    : TOwnFenster(parent),
      PanelLabel(WrappedLabel(this, "PanelLabel", 36, 24)),
      LabelOben(WrappedLabel(this, "LabelOben", 70, 34)),
      LabelMitte(WrappedLabel(this, "LabelMitte", 108, 64)),
      LabelMitte2(WrappedLabel(this, "LabelMitte2", 176, 48)),
      LabelUnten(WrappedLabel(this, "LabelUnten", 228, 20)),
      EMailButton(new QPushButton(this)),
      EMailLabel(new QLabel(this)) {
  setObjectName(QStringLiteral("TWBMeldungenDialog"));
  setFixedSize(kWidth, kHeight);
  QFont heading = PanelLabel->font();
  heading.setBold(true);
  PanelLabel->setFont(heading);
  PanelLabel->setFrameShape(QFrame::Panel);
  PanelLabel->setFrameShadow(QFrame::Sunken);
  PanelLabel->setAlignment(Qt::AlignCenter);
  EMailButton->setObjectName(QStringLiteral("EMailButton"));
  EMailButton->setGeometry(kMargin, 258, 230, 26);
  // Keeps the e-mail button from becoming the default button when it takes focus, so Enter stays
  // with the right button.
  EMailButton->setAutoDefault(false);
  EMailLabel->setObjectName(QStringLiteral("EMailLabel"));
  EMailLabel->hide();
  connect(EMailButton, &QPushButton::clicked, this, &TWBMeldungenDialog::EMailButtonClick);
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::accept);
  buttonbox->RightButton()->setDefault(true);
  // Runs after every widget exists; its layout laOk leaves only an "OK" right button, as the tests
  // expect.
  SetCaptions();
}

void TWBMeldungenDialog::SetCaptions() {
  setWindowTitle(Text(kMeldungenCaption));
  PanelLabel->setText(Text(kMeldungenHeading));
  LabelOben->setText(Text(kMeldungenTop));
  LabelMitte->setText(Text(kMeldungenMiddle));
  // This text has a placeholder, filled with kProductName before the ANSI conversion.
  LabelMitte2->setText(toolkit::FromAnsi(shell::ExpandPlaceholders(
      shell::Forms().LookupText(kMeldungenMiddle2), {kProductName})));
  LabelUnten->setText(Text(kMeldungenBottom));
  EMailButton->setText(Text(kEMailButtonCaption));
  EMailButton->setToolTip(Text(kEMailButtonHint));
  SetButtonLayout(shell::laOk);
}

void TWBMeldungenDialog::EMailButtonClick() {
  // The address as the dialog language has it; the desktop's mail program
  // opens a new message to it. When none is set up, the desktop's own
  // behaviour applies and the program shows nothing.
  const QString address = Text(kEditorsAddress);
  // The hidden label keeps the last target, and the address is read back from it.
  EMailLabel->setText(QStringLiteral("mailto:") + address);
  QDesktopServices::openUrl(QUrl(EMailLabel->text()));
}

void TWBMeldungenDialog::showEvent(QShowEvent* event) {
  TOwnFenster::showEvent(event);
  // Set after the base class handles the event, so the right button ends up with the focus.
  buttonbox->RightButton()->setFocus();
}

void ShowWBMeldungen() {
  TWBMeldungenDialog dialog;
  shell::RunModal(dialog);
}

}  // namespace rure::online
