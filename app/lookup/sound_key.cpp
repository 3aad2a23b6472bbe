#include "app/lookup/sound_key.h"

#include "formats/dictionary/letter_folding.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/strip_articles.h"

namespace rure::lookup {

std::string MakeSoundKey(std::string_view text, int wordType) {
  if (text.empty()) return {};
  std::string key = dictionary::PrepareKeyText(text);
  // Mode 0 of StripArticles is the full article list, which sound keys never
  // use; word type 0 ("no assignment") therefore strips nothing.
  if (wordType > 0) key = dictionary::StripArticles(key, wordType);
  return dictionary::FoldLetters(key, dictionary::FoldMode::kKeepAccents, {});
}

}  // namespace rure::lookup
