// The German-English text of trans-de-en: one line per headword group,
// "German :: English", senses of both sides split by " | " and paired by
// position, alternatives of a sense split by "; ". Marks in braces give the
// word type ("{vt}", "{adj}") or stay visible as a note in parentheses
// ("{m}" becomes "(m)", "{pl}" "(pl)"); notes in square brackets ("[med.]")
// and parentheses stay as they are; search hints in angle brackets
// ("<Aalmolch>") are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/dictbuild/source_entry.h"

namespace rure::dictbuild {

// One alternative in its display form with the word type of its marks.
struct MarkedText {
  std::string text;
  std::optional<int> wordType;
};
MarkedText ReadTransAlternative(std::string_view alternative);

// What a line gave: its entries, or why it gave none.
struct TransLine {
  SourceEntries entries;
  bool comment = false;          // "#" lines and blank lines
  bool malformed = false;        // no " :: ", or sense counts differ
};

// Every pair of alternatives of every sense gives one entry. The word type
// comes from the German alternative's marks, else the English one's; an
// alternative without marks that holds several words is a phrase
// ("Redewendung"), a single word without marks has no word type.
TransLine ParseTransLine(std::string_view line);

}  // namespace rure::dictbuild
