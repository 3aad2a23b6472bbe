// The main window opens the details window of its selected result row.
#include "app/lookup/reverse_search.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/modal_dialogs.h"
#include "app/shell/forms/wbanzeige_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell {
namespace {

constexpr int kSearchFirstNotice = 30106;
constexpr int kChooseRowNotice = 99011;

}  // namespace

// Shows a notice and returns the focus to the edit when there are no results or no valid row;
// otherwise it fills EntryDetails from the session's row and runs the details window modally.
void TWBuchDialog::ShowEntryDetails() {
  const int rows = ErgebnisListe->Count();
  if (rows == 0 || session_.results.Empty()) {
    ShowMessage(kNoticeCaptionNumber, Text(kSearchFirstNotice), 2, true);
    Edit()->setFocus();
    return;
  }
  // A single result row counts as chosen: it is selected and handled like a click, so the window's
  // state matches the click.
  if (rows == 1 && ErgebnisListe->CurrentRow() < 0) {
    ErgebnisListe->SetCurrentRow(0);
    ErgebnisListeClick();
  }
  const int row = ErgebnisListe->CurrentRow();
  // The row is also checked against the session's results, whose count may differ from the list's.
  if (row < 0 || row >= session_.results.Count()) {
    ShowMessage(kNoticeCaptionNumber, Text(kChooseRowNotice), 2, true);
    Edit()->setFocus();
    return;
  }

  const lookup::ResultRow& result = session_.results.Row(row);
  EntryDetails details;
  // The headword is the text before the first '|', e.g. "Haus|house" gives "Haus"; without a '|'
  // the whole text.
  details.headword = result.text.substr(0, result.text.find('|'));
  details.wordType = result.datum;
  details.wordTypeName = session_.wordTypeNames.Name(result.datum);
  details.searchSide = session_.searchSide;
  details.searchLanguage = session_.LanguageName(session_.searchSide);
  details.otherLanguage = session_.LanguageName(dictionary::OtherSide(session_.searchSide));
  details.speechEnabled = WPlaybutton->isEnabled();
  details.tabbedLayout = Forms().tabbedLayout;
  // The reverse search of the headword is done before the dialog opens, so the dialog only shows
  // rows that were already found.
  details.reverseRows = lookup::ReverseSearch(session_, details.headword, session_.searchSide);

  TWBAnzeigeDialog dialog;
  dialog.Prepare(details, actions_.pronounceWord);
  RunModal(dialog);
}

}  // namespace rure::shell
