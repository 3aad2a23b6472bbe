#include "app/lookup/sound_key.h"

#include "app/lookup/letter_folding.h"
#include "app/lookup/search_key.h"
#include "app/lookup/strip_articles.h"

namespace rure::lookup {

std::string MakeSoundKey(std::string_view text, int wordType) {
  if (text.empty()) return {};
  std::string key = PrepareKeyText(text);
  // Mode 0 of StripArticles is the full article list, which sound keys never
  // use; word type 0 ("no assignment") therefore strips nothing.
  if (wordType > 0) key = StripArticles(key, wordType);
  return FoldLetters(key, FoldMode::kKeepAccents, {});
}

}  // namespace rure::lookup
