// The notice shown when the program is ended: the global shortcuts stop
// working; Cancel keeps the program running. Its check box turns the notice
// off for later ends.
#pragma once

#include <QCheckBox>
#include <QLabel>

#include "app/shell/forms/own_fenster.h"

namespace rure::shell {

inline constexpr int kExitNoticeOk = 1;
inline constexpr int kExitNoticeCancel = 2;

class TSaveHinweisDialog : public TOwnFenster {
  Q_OBJECT

 public:
  explicit TSaveHinweisDialog(QWidget* parent = nullptr);

  // Fetches the captions in the current dialog language.
  void SetCaptions();

  // "Diesen Hinweis nicht mehr anzeigen".
  QCheckBox* EndCheck;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* lines_[3];
};

// Shows the exit notice; kExitNoticeOk or kExitNoticeCancel. `showAgain`
// becomes false when the user ticked the check box.
int ShowExitNotice(bool& showAgain);

}  // namespace rure::shell
