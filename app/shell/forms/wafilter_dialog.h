// The word-type filter dialog: a list of "(kein Wortart-Filter)" and the
// eleven word types; OK, a double click or Ctrl+F1 to Ctrl+F11 choose.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <optional>

#include "app/lookup/word_types.h"
#include "app/shell/forms/own_fenster.h"

namespace rure::shell {

class TWAFilterDialog : public TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 260;
  static constexpr int kClientHeight = 290;

  explicit TWAFilterDialog(QWidget* parent = nullptr);

  // Fills the list with the word-type names and selects the row of the
  // current filter.
  void Prepare(const lookup::WordTypeNames& names, int filter);
  // The selected row; -1 when none is.
  int ChosenFilter() const;

  QLabel* WortartLabel;
  QListWidget* Wortartcombo;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally: the chosen row (-1 for none) after OK, nothing
// after Cancel.
std::optional<int> ChooseWordTypeFilter(const lookup::WordTypeNames& names, int filter);

// The faces of the tabbed layout's toggle button FilterMMButton: its three
// images (normal, hot, pressed) and its hint text.
struct FilterToggleFace {
  int images[3];
  int hintText;
};
FilterToggleFace FilterToggleFaceFor(bool filterSet);

}  // namespace rure::shell
