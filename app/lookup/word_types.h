// Word types: the value of the field WA, 0 to 11, and their display names.
#pragma once

#include <array>
#include <string>

#include "app/lookup/numbered_text.h"

namespace rure::lookup {

enum WordType : int {
  kNoAssignment = 0,
  kVerb = 1,
  kNoun = 2,
  kAdjective = 3,
  kAdverb = 4,
  kPronoun = 5,
  kPreposition = 6,
  kConjunction = 7,
  kNumeral = 8,
  kArticle = 9,
  kInterjection = 10,
  kPhrase = 11,
};

inline constexpr int kWordTypeCount = 12;

// Text number and German name of each word type, indexed by WA.
extern const std::array<NumberedText, kWordTypeCount> kWordTypeTexts;

// The names shown for word types; German until Load gives others.
class WordTypeNames {
 public:
  WordTypeNames();

  // Fetches every name again, for example after a dialog-language change.
  void Load(const TextLookup& lookupText);

  // The name of a word type; empty for a value outside 0 to 11, which a
  // damaged or foreign table may hold.
  const std::string& Name(int wordType) const;

 private:
  std::array<std::string, kWordTypeCount> names_;
};

}  // namespace rure::lookup
