/*
 * Builds the about box. Prepare sets the caption, the bold product name and the word-wrapped
 * credits, then fixes the window size to fit them. ShowInfoDialog runs it through RunModal with
 * the credits of the installed dictionaries.
 */
#include "app/shell/forms/info_dialog.h"

#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/settings/dictionary_credits.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kCaptionText = 8257;  // "I&nfo"
constexpr int kMargin = 14;
constexpr int kTop = 36;

}  // namespace

TInfoDialog::TInfoDialog(QWidget* parent)
    : TOwnFenster(parent), ProductLabel(new QLabel(this)), TextLabel(new QLabel(this)) {
  setObjectName(QStringLiteral("TInfoDialog"));
  ProductLabel->setObjectName(QStringLiteral("ProductLabel"));
  TextLabel->setObjectName(QStringLiteral("TextLabel"));
  QFont bold = ProductLabel->font();
  bold.setBold(true);
  // The product name is drawn bold and 2 points larger than the label's default font.
  bold.setPointSize(bold.pointSize() + 2);
  ProductLabel->setFont(bold);
  TextLabel->setWordWrap(true);
  TextLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  helpTopic = 2000;
  // The single close button ends the dialog with result 2.
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, [this] { done(2); });
}

void TInfoDialog::Prepare(const std::string& product, const std::string& credits) {
  std::string caption;
  // The caption text carries an accelerator '&'; every '&' is dropped so the window title shows
  // none.
  for (char c : Forms().LookupText(kCaptionText)) {
    if (c != '&') caption += c;
  }
  setWindowTitle(toolkit::FromAnsi(caption));
  SetButtonLayout(laSchliessen);
  const int width = kClientWidth - 2 * kMargin;
  ProductLabel->setText(toolkit::FromAnsi(product));
  ProductLabel->setGeometry(kMargin, kTop, width, ProductLabel->sizeHint().height());
  TextLabel->setText(toolkit::FromAnsi(credits));
  // The credits start 10 pixels under the product label; bottom() is the last pixel row, hence the
  // +1.
  const int textTop = ProductLabel->geometry().bottom() + 1 + 10;
  const int textHeight = TextLabel->heightForWidth(width);
  TextLabel->setGeometry(kMargin, textTop, width, textHeight);
  // Total height: bottom of the credits, a 12-pixel gap, the button bar, then an 8-pixel margin.
  setFixedSize(kClientWidth, textTop + textHeight + 12 + toolkit::TButtonBar::kHeight + 8);
  buttonbox->RightButton()->setDefault(true);
  buttonbox->RightButton()->setFocus();
}

void ShowInfoDialog(const std::string& product) {
  TInfoDialog dialog;
  dialog.Prepare(product, CreditLines(InstalledDictionaryCredits()));
  RunModal(dialog);
}

}  // namespace rure::shell
