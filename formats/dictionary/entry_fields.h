// The dictionary table: one entry pairs a word or phrase of language 1 (the
// mother language) with one of language 2 (the foreign language). Fields and
// index tags are named by a stem and the side digit: W1, WI2, IWI1, ...
#pragma once

#include <string>
#include <string_view>

namespace rure::dictionary {

// The language a field belongs to.
enum class Side {
  kMother = 1,   // language 1, named by the dictionary's TextM
  kForeign = 2,  // language 2, named by TextF
};

constexpr Side OtherSide(Side side) {
  return side == Side::kMother ? Side::kForeign : Side::kMother;
}

// Stems of the field and tag names.
inline constexpr std::string_view kWordStem = "W";       // the word as shown
inline constexpr std::string_view kKeyStem = "WI";       // its search key
inline constexpr std::string_view kSoundStem = "WW";     // its recording number
inline constexpr std::string_view kKeyTagStem = "IWI";   // index tag on the key
inline constexpr std::string_view kWordTypeField = "WA"; // word type 0 to 11

// The table password of every dictionary table (its records are encrypted).
inline constexpr const char* kDictionaryPassword = "qB#4m2-x";

// Field or tag name of a stem on one side: SideName("WI", Side::kForeign)
// is "WI2".
std::string SideName(std::string_view stem, Side side);

inline std::string WordField(Side side) { return SideName(kWordStem, side); }
inline std::string KeyField(Side side) { return SideName(kKeyStem, side); }
inline std::string SoundField(Side side) { return SideName(kSoundStem, side); }
inline std::string KeyTag(Side side) { return SideName(kKeyTagStem, side); }

// One entry as read from the table. Texts are Windows-1252 bytes.
struct DictionaryEntry {
  std::string w1;   // word or phrase of language 1, with notes and alternatives
  std::string w2;   // the same for language 2
  std::string wi1;  // search key of w1
  std::string wi2;  // search key of w2
  int wa = 0;       // word type
  int ww1 = 0;      // recording number of w1 in the sound tables
  int ww2 = 0;      // recording number of w2

  const std::string& Word(Side side) const { return side == Side::kMother ? w1 : w2; }
  const std::string& Key(Side side) const { return side == Side::kMother ? wi1 : wi2; }
  int Sound(Side side) const { return side == Side::kMother ? ww1 : ww2; }
};

}  // namespace rure::dictionary
