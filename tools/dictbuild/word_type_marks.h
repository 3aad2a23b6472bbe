// Word types from the marks of the dictionary sources: the braces of
// trans-de-en ("{vt}", "{m}", "{prp; +Dat.}") and the part-of-speech notes
// of FreeDict headwords ("<n, fem>", "<sg, v>").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rure::dictbuild {

// The word type a single mark word names ("vt" verb, "adj" adjective,
// "m" or "pl" noun, "interjection" interjection, ...); nullopt for words
// that name none ("+Dat.", "dealt", "suffix").
std::optional<int> WordTypeOfMark(std::string_view word);

// True for the marks that tell a noun's gender or number ("m", "f", "n",
// "pl", and combinations like "m,f"); those stay visible in the entry.
bool IsGenderMark(std::string_view word);

// A trans-de-en brace mark, its content split at ";": the word type of its
// first part that names one, and the parts that stay visible (gender and
// number, case government, irregular forms) joined by "; ".
struct BraceMark {
  std::optional<int> wordType;
  std::string visible;
};
BraceMark ReadBraceMark(std::string_view content);

}  // namespace rure::dictbuild
