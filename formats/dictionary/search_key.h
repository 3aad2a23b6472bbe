// Search keys: typed text to the key sought in a dictionary index. The
// stored keys WI1 and WI2 hold this form of W1 and W2, so a lookup finds
// entries by comparing key prefixes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rure::dictionary {

inline constexpr std::size_t kSearchKeyLength = 20;

// The first normalisation of search and sound keys: removes notes in
// parentheses and brackets, tidies blanks, keeps only the part before the
// first "/", upper-cases a to z and trims.
std::string PrepareKeyText(std::string_view text);

// The key of text for a seek on IWI1 or IWI2: no notes, no leading article,
// no blanks or punctuation, accents folded in the letter order that
// languageName (the display name of the text's language) selects, at most
// kSearchKeyLength characters. "der Hund" gives "HUND", "Häuser (pl)"
// "HAEUSER", "ice cream" "ICECREAM"; "(pl)" gives an empty key.
std::string MakeSearchKey(std::string_view text, std::string_view languageName);

}  // namespace rure::dictionary
