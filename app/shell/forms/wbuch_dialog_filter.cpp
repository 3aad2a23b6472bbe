// The main window's word-type filter: choosing it in the filter dialog and
// the click on the filter label.
#include "app/lookup/word_type_filter.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/wafilter_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell {

void TWBuchDialog::SetWordTypeFilter() {
  const std::optional<int> choice =
      ChooseWordTypeFilter(session_.wordTypeNames, session_.wordTypeFilter);
  RunLookup([this, choice] { lookup::ApplyWordTypeFilter(session_, choice); },
            LookupKind::kFull);
}

void TWBuchDialog::FilterLabelClick() {
  if (ErgebnisListe->Count() == 0) return;
  // The tabbed layout's label toggles the filter like its FilterMMButton.
  if (Forms().tabbedLayout && session_.wordTypeFilter != 0) {
    FilterAusButtonClick();
  } else {
    SetWordTypeFilter();
  }
}

}  // namespace rure::shell
