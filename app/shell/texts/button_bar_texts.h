// Captions of the painted button bar at the bottom right of every dialog:
// one button (right half) or two (left confirms, right cancels or closes),
// worded by the layout and the button-bar language of the dialog language.
#pragma once

#include <string_view>

#include "formats/dialog_texts/dialog_language.h"

namespace rure::shell {

enum tLayout : int {
  laOkAbbrechen,
  laJaNein,
  laOk,
  laSchliessen,
  laWiederholenAbbrechen,
  laDruckenAbbrechen,
  laWiederholenIgnorieren,
};

struct ButtonBarCaptions {
  std::string_view left;   // empty: the layout has no left button
  std::string_view right;
};

// The captions in Windows-1252. A language outside lcDeutsch to lcSvensk
// counts as lcDeutsch.
ButtonBarCaptions ButtonBarCaptionsOf(tLayout layout, dialog_texts::TLanguage language);

}  // namespace rure::shell
