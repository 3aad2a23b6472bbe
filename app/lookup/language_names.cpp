/*
 * Keeps the shown names of the six languages. They start as the German defaults and are replaced
 * by dialog-language texts when Load runs.
 */
#include "app/lookup/language_names.h"

namespace rure::lookup {

const std::array<NumberedText, kLanguageCount> kLanguageTexts = {{
    {1301, "Deutsch"},
    {1302, "Englisch"},
    {1304, "Franz\xF6sisch"},
    {1305, "Italienisch"},
    {1306, "Spanisch"},
    {1307, "Latein"},
}};

LanguageNames::LanguageNames() {
  for (int i = 0; i < kLanguageCount; ++i) {
    names_[i] = std::string(kLanguageTexts[i].germanDefault);
  }
}

void LanguageNames::Load(const TextLookup& lookupText) {
  for (int i = 0; i < kLanguageCount; ++i) {
    names_[i] = lookupText(kLanguageTexts[i].number, kLanguageTexts[i].germanDefault);
  }
}

const std::string& LanguageNames::Name(int language) const {
  // A static empty string lets an out-of-range number return a reference that stays valid after
  // the call.
  static const std::string kNone;
  if (language < 1 || language > kLanguageCount) return kNone;
  // Numbers start at 1, so language 6 (Latin) is element 5.
  return names_[language - 1];
}

}  // namespace rure::lookup
