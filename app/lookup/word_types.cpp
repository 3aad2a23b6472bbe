/*
 * Maps each word-type value to a text number and a German default name. WordTypeNames starts with
 * the German names. Load asks a text lookup for each number, passing the German name as the
 * fallback.
 */
#include "app/lookup/word_types.h"

namespace rure::lookup {

const std::array<NumberedText, dictionary::kWordTypeCount> kWordTypeTexts = {{
    {1100, "keine Zuordnung"},
    {1101, "Verb"},
    {1102, "Substantiv"},
    {1103, "Adjektiv"},
    {1104, "Adverb"},
    {1105, "Pronomen"},
    {1106, "Pr\xE4position"},
    {1107, "Konjunktion"},
    {1108, "Numeral"},
    {1109, "Artikel"},
    {1110, "Interjektion"},
    {1111, "Redewendung"},
}};

WordTypeNames::WordTypeNames() {
  for (int i = 0; i < dictionary::kWordTypeCount; ++i) {
    names_[i] = std::string(kWordTypeTexts[i].germanDefault);
  }
}

void WordTypeNames::Load(const TextLookup& lookupText) {
  for (int i = 0; i < dictionary::kWordTypeCount; ++i) {
    names_[i] = lookupText(kWordTypeTexts[i].number, kWordTypeTexts[i].germanDefault);
  }
}

const std::string& WordTypeNames::Name(int wordType) const {
  static const std::string kNone;
  // A value outside the table gets a reference to one static empty string, so the reference stays
  // valid and names_ is never indexed out of range.
  if (wordType < 0 || wordType >= dictionary::kWordTypeCount) return kNone;
  return names_[wordType];
}

}  // namespace rure::lookup
