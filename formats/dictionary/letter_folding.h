// Folding of accented letters and punctuation for keys. Text is
// Windows-1252 bytes; the codes below are code page 1252.
#pragma once

#include <string>
#include <string_view>

namespace rure::dictionary {

enum class FoldMode {
  // Sound keys: umlauts, ß, circumflex, tilde, diaeresis and cedilla letters
  // fold; grave and acute accents, ñ and œ stay but become small letters.
  kKeepAccents = 0,
  // Search keys: every accented letter folds to its base letter(s).
  kFoldAccents = 1,
};

// Alphabet whose special letters sort after Z in the index.
enum class LetterOrder {
  kStandard,
  kSwedish,  // Å, Ä, Ö become ZZX, ZZY, ZZZ
  kSpanish,  // Ñ becomes NZZ, after every other N
};

// The letter order a language's display name selects: a name containing
// "SPANISCH" in any case gives the Spanish order, else one containing
// "SCHWEDISCH" the Swedish order, else the standard order.
LetterOrder LetterOrderOf(std::string_view languageName);

// Deletes blanks and punctuation (, ; . - ! ¡ ? ¿ / ' ` ‘ ’ ´), replaces
// accented letters by the mode's table in the language's letter order
// (ä becomes AE, ß becomes SS, …), trims and upper-cases a to z.
std::string FoldLetters(std::string_view text, FoldMode mode,
                        std::string_view languageName);

}  // namespace rure::dictionary
