// Names of the six dictionary languages of the tabbed layout, numbered 1 to 6.
#pragma once

#include <array>
#include <string>

#include "app/lookup/numbered_text.h"

namespace rure::lookup {

enum Language : int {
  kGerman = 1,
  kEnglish = 2,
  kFrench = 3,
  kItalian = 4,
  kSpanish = 5,
  kLatin = 6,
};

inline constexpr int kLanguageCount = 6;

// Text number and German name of each language; element 0 is language 1.
extern const std::array<NumberedText, kLanguageCount> kLanguageTexts;

// The names shown for the languages; German until Load gives others.
class LanguageNames {
 public:
  LanguageNames();

  // Fetches every name again, together with the word-type names.
  void Load(const TextLookup& lookupText);

  // The name of language 1 to 6; empty for any other number.
  const std::string& Name(int language) const;

 private:
  std::array<std::string, kLanguageCount> names_;
};

}  // namespace rure::lookup
