// Switching the dictionary: the dialog that lists the installed
// dictionaries, and the switch that opens the chosen one and looks the
// search text up again in it.
#pragma once

#include <QLabel>
#include <QListWidget>

#include "app/shell/settings/dictionary_discovery.h"
#include "app/shell/forms/own_fenster.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::shell {

class TWBuchDialog;

class TWBAuswahlDialog : public TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 235;
  static constexpr int kClientHeight = 172;

  explicit TWBAuswahlDialog(QWidget* parent = nullptr);

  // One row per dictionary, "TextM/TextF"; the current one is selected.
  void Prepare(const DictionaryList& list);
  // The selected row; -1 when none is.
  int ChosenRow() const;

  QLabel* InstallierteLabel;
  QListWidget* WBListbox;

 private:
  // The list as high as its rows (up to the screen), the dialog around it.
  void FitListToRows();
};

// Everything a switch opens the dictionary into; it all outlives the
// window.
struct DictionarySwitchTarget {
  DictionaryList* list = nullptr;
  DictionaryState* state = nullptr;
  orrery::TOrreryTable* table = nullptr;
  LocateSoundTables locateSoundTables;
};

// Runs the dialog and opens the chosen dictionary. When it cannot be
// opened, the dialog comes back until one opens or the user cancels. The
// search text of the main window is looked up again in the new dictionary.
void SwitchDictionary(TWBuchDialog& window, DictionarySwitchTarget& target);

}  // namespace rure::shell
