/*
 * Turns dictionary text into index keys: notes and alternatives go, articles are stripped, letters
 * are folded and the key is cut to length.
 */
#include "formats/dictionary/search_key.h"

#include "formats/dictionary/letter_folding.h"
#include "formats/dictionary/strip_articles.h"
#include "formats/dictionary/text_notes.h"
#include "formats/dictionary/text_trim.h"
#include "platform/code_page.h"

namespace rure::dictionary {

std::string PrepareKeyText(std::string_view text) {
  std::string out = Trim(RemoveNotes(text, '(', ')'));
  out = TidyBlanks(RemoveNotes(out, '[', ']'));
  // Only the text before the first slash counts, so "gehen/ging/gegangen" keys as GEHEN.
  if (const size_t slash = out.find('/'); slash != std::string::npos) {
    out = Trim(std::string_view(out).substr(0, slash));
  }
  return Trim(platform::AsciiUpper(out));
}

std::string MakeSearchKey(std::string_view text, std::string_view languageName) {
  if (text.empty()) return {};
  // PrepareKeyText upper-cases first, since articles match only in capitals.
  std::string key = StripArticles(PrepareKeyText(text), 0);
  key = Trim(FoldLetters(key, FoldMode::kFoldAccents, languageName));
  if (key.size() > kSearchKeyLength) key = Trim(key.substr(0, kSearchKeyLength));
  return key;
}

}  // namespace rure::dictionary
