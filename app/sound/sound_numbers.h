// The recordings of a text as a result line shows it: each comma- or
// semicolon-separated part is looked up in the dictionary, and the recording
// number of the entry whose word sounds like the part joins the sound list.
// Plain C++ on the table component, so any caller (the main window, the
// terminal, the vocabulary trainer's cards) can use it without Qt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dictionary/entry_fields.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::sound {

// Room for the recording numbers of one text; the parts' numbers fill it
// from the front, the rest stays 0.
inline constexpr int kSoundListSize = 20;
using SoundList = std::array<int32_t, kSoundListSize>;

// Longest part looked up, in characters; the rest of a part is dropped.
inline constexpr std::size_t kSoundPartLength = 100;

// What the program always passes.
inline constexpr int kMaxSoundParts = 20;
inline constexpr char kSoundSeparator = ',';
inline constexpr char kSoundAlternativeSeparator = ';';

// One part of the text and what its lookup gave.
struct SoundPart {
  enum class Outcome {
    kRecording,    // number holds the part's recording
    kRepeated,     // its recording is the one the part before took
    kUnrecorded,   // no entry of the dictionary gives it a recording
  };
  std::string text;  // the part as cut from the text (Windows-1252)
  Outcome outcome = Outcome::kUnrecorded;
  int32_t number = 0;
};

// Looks up every part of `text` (Windows-1252) on the side's fields of the
// open dictionary `table` (W, WI, WW of that side, order IWI of the side):
// the alternative separator counts as the separator; at most maxParts parts
// from the left, each cut to kSoundPartLength characters; a part's key is its
// search key with the letters folded for `sideLanguageName`, the display name
// of the side's language, as the side's stored keys were made (folding for
// language 2 on side 1 would miss the German words with umlauts in a Swedish
// dictionary, whose letter order differs). Among the entries with that key, the first
// whose word has the part's sound key gives the number, or rather the next
// entry of the same key with word type `wordType` when there is one; a number
// of 0 or less, or the number taken just before, takes nothing and the scan
// goes on. Returns every handled part in order; an unopened table gives none.
std::vector<SoundPart> FindSoundParts(std::string_view text, orrery::TOrreryTable& table,
                                      int wordType, int maxParts, char separator,
                                      char alternativeSeparator, dictionary::Side side,
                                      std::string_view sideLanguageName);

// The sound list of `text`: the first maxParts entries of `list` become 0,
// then the parts' recording numbers fill it from the front. Returns how many
// were taken. Does nothing (and returns 0) unless the table is open.
int FindSoundNumbers(SoundList& list, std::string_view text, orrery::TOrreryTable& table,
                     int wordType, int maxParts, char separator, char alternativeSeparator,
                     dictionary::Side side, std::string_view sideLanguageName);

}  // namespace rure::sound
