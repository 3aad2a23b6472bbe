// The main window's trainer take-over commands.
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell {

int TWBuchDialog::SelectedRow() const {
  const int row = ErgebnisListe->CurrentRow();
  return row >= 0 && row < session_.results.Count() ? row : -1;
}

void TWBuchDialog::UebernehmenButtonClick() {
  if (actions_.takeOverSelectedEntry) actions_.takeOverSelectedEntry(*this);
}

}  // namespace rure::shell
