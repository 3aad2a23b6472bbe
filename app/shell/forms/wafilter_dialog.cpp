/*
 * Builds the word-type filter dialog and runs it. Prepare sets the captions, the button layout and
 * the rows, so it has to come before the dialog is shown. ChooseWordTypeFilter runs the dialog
 * modally and reads the answer through ChosenFilter. FilterToggleFaceFor picks the filter toggle's
 * image indices in the buttons set.
 */
#include "app/shell/forms/wafilter_dialog.h"

#include <QKeyEvent>

#include "app/shell/forms/modal_dialogs.h"
#include "app/toolkit/ansi_text.h"

namespace rure::shell {
namespace {

constexpr int kCaptionText = 33001;
constexpr int kLabelText = 3037;
constexpr int kNoFilterRowText = 33050;
constexpr int kFilterHelpTopic = 2000;

}  // namespace

TWAFilterDialog::TWAFilterDialog(QWidget* parent)
    : TOwnFenster(parent), WortartLabel(new QLabel(this)), Wortartcombo(new QListWidget(this)) {
  setObjectName(QStringLiteral("TWAFilterDialog"));
  WortartLabel->setObjectName(QStringLiteral("WortartLabel"));
  Wortartcombo->setObjectName(QStringLiteral("Wortartcombo"));
  setFixedSize(kClientWidth, kClientHeight);
  helpTopic = kFilterHelpTopic;
  WortartLabel->setGeometry(14, 32, kClientWidth - 28, 16);
  WortartLabel->setBuddy(Wortartcombo);
  Wortartcombo->setGeometry(14, 50, kClientWidth - 28,
                            kClientHeight - 50 - toolkit::TButtonBar::kHeight - 14);
  // OK, a double click on a row and Enter (the left button is made the default) all accept; Cancel
  // rejects.
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, &QDialog::accept);
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::reject);
  connect(Wortartcombo, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  buttonbox->LeftButton()->setDefault(true);
}

void TWAFilterDialog::Prepare(const lookup::WordTypeNames& names, int filter) {
  setWindowTitle(toolkit::FromAnsi(Forms().LookupText(kCaptionText)));
  WortartLabel->setText(toolkit::FromAnsi(Forms().LookupText(kLabelText)));
  SetButtonLayout(laOkAbbrechen);
  Wortartcombo->clear();
  Wortartcombo->addItem(toolkit::FromAnsi(Forms().LookupText(kNoFilterRowText)));
  // Type 0 gets no row, so each row number equals its word type number, and row 0 stands for no
  // filter.
  for (int type = 1; type < dictionary::kWordTypeCount; ++type) {
    Wortartcombo->addItem(toolkit::FromAnsi(names.Name(type)));
  }
  // A filter outside the list's rows, such as -1, asks for no current row.
  if (filter >= 0 && filter < Wortartcombo->count()) {
    Wortartcombo->setCurrentRow(filter);
  } else {
    Wortartcombo->setCurrentRow(-1);
  }
  Wortartcombo->setFocus();
}

int TWAFilterDialog::ChosenFilter() const {
  const QList<QListWidgetItem*> selected = Wortartcombo->selectedItems();
  return selected.isEmpty() ? -1 : Wortartcombo->row(selected.first());
}

void TWAFilterDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Only Ctrl alone counts. Ctrl+F1 picks row 1 and Ctrl+F11 row 11 (key - F1 + 1), and the dialog
  // then accepts at once.
  if (event->modifiers() == Qt::ControlModifier && key >= Qt::Key_F1 && key <= Qt::Key_F11) {
    Wortartcombo->setCurrentRow(key - Qt::Key_F1 + 1);
    accept();
    return;
  }
  TOwnFenster::keyPressEvent(event);
}

std::optional<int> ChooseWordTypeFilter(const lookup::WordTypeNames& names, int filter) {
  TWAFilterDialog dialog;
  dialog.Prepare(names, filter);
  // OK with no row selected still returns -1 as a value, which callers can tell apart from a
  // cancel.
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.ChosenFilter();
}

FilterToggleFace FilterToggleFaceFor(bool filterSet) {
  if (filterSet) return {{6, 7, 8}, 30012};
  return {{3, 4, 5}, 30011};
}

}  // namespace rure::shell
