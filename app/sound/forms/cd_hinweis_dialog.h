// The hint dialog of the sound-table search: the heading its caller sets
// ("Sprachausgabe nicht gefunden!" by default), the hint text, on the first
// search after start-up the check box that turns the hint off, and the
// buttons "Wiederholen" (search again) and "Ignorieren" (go on).
#pragma once

#include <QCheckBox>
#include <QLabel>

#include "app/shell/forms/own_fenster.h"
#include "app/sound/locate_sound_tables.h"

namespace rure::sound {

inline constexpr int kHintRepeat = 1;  // "Wiederholen"
inline constexpr int kHintIgnore = 2;  // "Ignorieren"

class TCDHinweisDialog : public shell::TOwnFenster {
  Q_OBJECT

 public:
  explicit TCDHinweisDialog(QWidget* parent = nullptr);

  // Fetches the captions in the current dialog language; the heading goes
  // back to its default.
  void SetCaptions();
  // Heading, text and whether the check box shows (Windows-1252 texts).
  void Prepare(const HintRequest& request);

  QLabel* UeberschriftLabel;
  QLabel* HinweisLabel;
  // "Diesen Hinweis beim Programmstart nicht mehr anzeigen".
  QCheckBox* HinweisCheck;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally (through RunModal) and gives the user's answer.
HintAnswer AskCdHint(const HintRequest& request);

}  // namespace rure::sound
