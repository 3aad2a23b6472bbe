// Word types: the value of the field WA, 0 to 11.
#pragma once

namespace rure::dictionary {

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

}  // namespace rure::dictionary
