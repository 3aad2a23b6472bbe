// The about box: the product's name and version, and the installed
// dictionaries with where they come from and their licences, which those
// licences ask us to show.
#pragma once

#include <QLabel>
#include <string>

#include "app/shell/forms/own_fenster.h"

namespace rure::shell {

class TInfoDialog : public TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 480;

  explicit TInfoDialog(QWidget* parent = nullptr);

  // `product` is "Valdo 6.0"; `credits` one line per dictionary
  // (Windows-1252, see dictionary_credits.h).
  void Prepare(const std::string& product, const std::string& credits);

  QLabel* ProductLabel;
  QLabel* TextLabel;
};

// Shows the about box modally with the credits of the installed
// dictionaries.
void ShowInfoDialog(const std::string& product);

}  // namespace rure::shell
