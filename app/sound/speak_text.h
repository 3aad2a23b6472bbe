// Speaking the words of a result line's column: their recordings found in
// the dictionary and played from the side's sound table, and (with live
// synthesis on) the parts without a recording spoken on the spot.
#pragma once

#include <string>
#include <string_view>

#include "formats/dictionary/entry_fields.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::sound {

class SoundPlayer;

struct SpeechContext {
  orrery::TOrreryTable* dictionary = nullptr;
  std::string textM;  // language names of the open dictionary (Windows-1252)
  std::string textF;
  orrery::TOrreryTable* motherSoundTable = nullptr;   // side 1; null or closed: no sound
  orrery::TOrreryTable* foreignSoundTable = nullptr;  // side 2
  SoundPlayer* player = nullptr;
  bool liveSynthesis = true;  // the setting `LiveSpeech` (Settings::liveSpeech)

  orrery::TOrreryTable* SoundTable(dictionary::Side side) const {
    return side == dictionary::Side::kMother ? motherSoundTable : foreignSoundTable;
  }
  // Whether the side's sound table is open.
  bool SideHasSound(dictionary::Side side) const;
};

// The column of a result line ("left|right|word type") that holds the
// side's language: the left one when the search side is `side`.
std::string ColumnForSide(std::string_view line, dictionary::Side searchSide,
                          dictionary::Side side);

// Finds the recordings of `text` (Windows-1252) on `side` and plays them
// (PlaySoundList, or with live synthesis the play list with the unrecorded
// parts spoken). Does nothing when the side's sound table is not open.
// Returns whether playback started.
bool SpeakText(const SpeechContext& context, std::string_view text, int wordType,
               dictionary::Side side);

}  // namespace rure::sound
