// The window "Wörterbuch-Meldungen": it invites the user to report missing
// or wrong dictionary entries and starts a new e-mail to the dictionary's
// editors in the user's own mail program. The program sends no mail itself.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "app/shell/forms/own_fenster.h"

namespace rure::online {

// Texts of the window, by number.
inline constexpr int kMeldungenCaption = 24001;
inline constexpr int kMeldungenHeading = 24005;
inline constexpr int kEditorsAddress = 24010;
inline constexpr int kEMailButtonCaption = 24011;
inline constexpr int kMeldungenTop = 24012;
inline constexpr int kMeldungenMiddle = 24013;
inline constexpr int kMeldungenMiddle2 = 24014;  // "&#": the product name
inline constexpr int kMeldungenBottom = 24015;
inline constexpr int kEMailButtonHint = 24021;

inline constexpr const char* kProductName = "Valdo";

class TWBMeldungenDialog : public shell::TOwnFenster {
  Q_OBJECT

 public:
  explicit TWBMeldungenDialog(QWidget* parent = nullptr);

  // Fetches the texts in the current dialog language.
  void SetCaptions();

  QLabel* PanelLabel;
  QLabel* LabelOben;
  QLabel* LabelMitte;
  QLabel* LabelMitte2;
  QLabel* LabelUnten;
  QPushButton* EMailButton;
  // Hidden link label: the "mailto:" target the e-mail button opens.
  QLabel* EMailLabel;

  void EMailButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the window modally ("Wörterbuch-Meldungen" in the service menu).
void ShowWBMeldungen();

}  // namespace rure::online
