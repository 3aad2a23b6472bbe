/*
 * Shows the installed dictionaries in a fixed-size list dialog and returns the row the user
 * picked; SwitchDictionary uses it to change dictionaries. Each pass builds a new dialog, calls
 * Prepare to fill and size it, runs it modally and reads ChosenRow only after the dialog is
 * accepted. It then opens that row through OpenDictionary. On success it copies the languages and
 * dictionary kind into the window's lookup session and tells the window to show the search text
 * again. On failure the dialog comes back.
 */
#include "app/shell/forms/wbauswahl_dialog.h"

#include <QApplication>
#include <QScreen>

#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/forms/wbuch_dialog.h"
#include "app/toolkit/ansi_text.h"
#include "formats/dictionary/dictionary_kind.h"
#include "tables/orrery_table.h"

namespace rure::shell {
namespace {

constexpr int kCaptionText = 32001;
constexpr int kLabelText = 32010;
constexpr int kSwitchHelpTopic = 2000;

}  // namespace

TWBAuswahlDialog::TWBAuswahlDialog(QWidget* parent)
    : TOwnFenster(parent), InstallierteLabel(new QLabel(this)), WBListbox(new QListWidget(this)) {
  setObjectName(QStringLiteral("TWBAuswahlDialog"));
  InstallierteLabel->setObjectName(QStringLiteral("InstallierteLabel"));
  WBListbox->setObjectName(QStringLiteral("WBListbox"));
  // The designed size; FitListToRows, run from Prepare, can only make the dialog larger than this.
  setFixedSize(kClientWidth, kClientHeight);
  helpTopic = kSwitchHelpTopic;
  InstallierteLabel->setGeometry(12, 30, kClientWidth - 24, 16);
  InstallierteLabel->setBuddy(WBListbox);
  // The list runs from y 48 down to 12 pixels above the button bar, so its height is 172 - 48 -
  // kHeight - 12.
  WBListbox->setGeometry(12, 48, kClientWidth - 24,
                         kClientHeight - 48 - toolkit::TButtonBar::kHeight - 12);
  connect(buttonbox, &toolkit::TButtonBar::leftClicked, this, &QDialog::accept);
  connect(buttonbox, &toolkit::TButtonBar::rightClicked, this, &QDialog::reject);
  // A double click accepts the dialog like OK, with whatever row is selected at that moment.
  connect(WBListbox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  buttonbox->LeftButton()->setDefault(true);
}

void TWBAuswahlDialog::Prepare(const DictionaryList& list) {
  setWindowTitle(toolkit::FromAnsi(Forms().LookupText(kCaptionText)));
  InstallierteLabel->setText(toolkit::FromAnsi(Forms().LookupText(kLabelText)));
  SetButtonLayout(laOkAbbrechen);
  WBListbox->clear();
  for (int i = 0; i < static_cast<int>(list.entries.size()); ++i) {
    // Field numbers count from 1: the entry "Schwedisch|Deutsch|Schwedisch" becomes the row
    // "Deutsch/Schwedisch".
    WBListbox->addItem(toolkit::FromAnsi(list.Field(i, 2) + "/" + list.Field(i, 3)));
  }
  // An index the list does not hold, such as -1, selects no row, so ChosenRow returns -1 until the
  // user picks one.
  WBListbox->setCurrentRow(list.Holds(list.currentIndex) ? list.currentIndex : -1);
  WBListbox->setFocus();
  // This has to run after the rows are added, because it measures them.
  FitListToRows();
}

void TWBAuswahlDialog::FitListToRows() {
  // Every row shows, up to the height of the screen; the dialog is never
  // smaller than its designed size.
  const int rows = WBListbox->count();
  // The first row's height stands for every row. An empty list gives 0, which leaves the designed
  // height in place.
  const int rowHeight = rows > 0 ? WBListbox->sizeHintForRow(0) : 0;
  const int frame = 2 * WBListbox->frameWidth();
  int listHeight = qMax(kClientHeight - 48 - toolkit::TButtonBar::kHeight - 12,
                        rows * rowHeight + frame);
  const int chrome = 48 + toolkit::TButtonBar::kHeight + 12;
  if (const QScreen* screen = this->screen()) {
    // The list height is cut to the screen's usable height minus the label and button space. With
    // no screen known, there is no cap.
    listHeight = qMin(listHeight, screen->availableGeometry().height() - chrome);
  }
  // The width is the widest row plus the list frame, the 24 pixels of side margins and 4 spare
  // pixels, and never less than 235.
  const int width = qMax(kClientWidth, WBListbox->sizeHintForColumn(0) + frame + 24 + 4);
  setFixedSize(width, listHeight + chrome);
  InstallierteLabel->setGeometry(12, 30, width - 24, 16);
  WBListbox->setGeometry(12, 48, width - 24, listHeight);
}

int TWBAuswahlDialog::ChosenRow() const {
  const QList<QListWidgetItem*> selected = WBListbox->selectedItems();
  // The row of the first selected item; with no selection, -1.
  return selected.isEmpty() ? -1 : WBListbox->row(selected.first());
}

void SwitchDictionary(TWBuchDialog& window, DictionarySwitchTarget& target) {
  // The text survives a failed attempt, so that the dictionary that opens
  // in the end gets it.
  std::string text;
  for (;;) {
    // A new dialog each pass rebuilds its rows from the list, so a failed open that changed
    // currentIndex is shown, for example with no row selected.
    TWBAuswahlDialog dialog;
    dialog.Prepare(*target.list);
    if (RunModal(dialog) != QDialog::Accepted) return;
    const int chosen = dialog.ChosenRow();
    // Hidden before the open, which can take a while under the wait cursor.
    dialog.hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty result keeps the text saved by an earlier pass.
    const std::string shown = window.ForgetLookup();
    if (!shown.empty()) text = shown;
    bool opened = false;
    try {
      opened = OpenDictionary(chosen, *target.list, *target.state, *target.table,
                              target.locateSoundTables);
    } catch (...) {
      // The cursor override is undone before the exception propagates, so the override stack stays
      // balanced.
      QApplication::restoreOverrideCursor();
      throw;
    }
    QApplication::restoreOverrideCursor();
    // A failed open, including one with no row chosen (-1), shows the dialog again.
    if (!opened) continue;
    lookup::LookupSession& session = window.Session();
    session.textM = target.state->textM;
    session.textF = target.state->textF;
    // The session's kind changes only when the table is open.
    if (target.table->Active())
      session.kind = dictionary::DictionaryKindOf(target.table->TableName());
    window.DictionarySwitched(target.state->speechAvailable, text);
    return;
  }
}

}  // namespace rure::shell
