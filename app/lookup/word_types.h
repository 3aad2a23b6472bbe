// The display names of the word types (the values of the field WA).
#pragma once

#include <array>
#include <string>

#include "app/lookup/numbered_text.h"
#include "formats/dictionary/word_type.h"

namespace rure::lookup {

// Text number and German name of each word type, indexed by WA.
extern const std::array<NumberedText, dictionary::kWordTypeCount> kWordTypeTexts;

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
  std::array<std::string, dictionary::kWordTypeCount> names_;
};

}  // namespace rure::lookup
