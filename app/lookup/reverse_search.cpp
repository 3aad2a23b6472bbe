/*
 * Finds, for one headword on a given side, each stored translation of it, then every search-side
 * word that shares that translation, and returns rows of the form "translation|word, word". It
 * makes two passes over the same dictionary table. The first pass orders by the search side's key
 * tag and collects the raw translations of entries whose cleaned word equals the headword exactly.
 * The second pass switches to the other side's key tag and, for each collected translation,
 * gathers the cleaned search-side words. The table's order and position change as a side effect.
 */
#include "app/lookup/reverse_search.h"

#include "app/lookup/entry_text.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/text_trim.h"
#include "tables/orrery_table.h"

namespace rure::lookup {
namespace {

// Cuts the key to kSearchKeyLength so that it can be compared whole against a trimmed stored key
// field.
std::string KeyOf(std::string_view text, const std::string& languageName) {
  return dictionary::MakeSearchKey(text, languageName).substr(0, dictionary::kSearchKeyLength);
}

}  // namespace

std::vector<std::string> ReverseSearch(LookupSession& session, std::string_view headword,
                                       dictionary::Side side) {
  if (session.showWaitCursor) session.showWaitCursor(true);
  std::vector<std::string> rows;
  const dictionary::Side other = dictionary::OtherSide(side);
  const std::string& searchLanguage = session.LanguageName(side);
  const std::string& otherLanguage = session.LanguageName(other);
  orrery::TOrreryTable& table = *session.dictionary;
  auto clean = [&session](const std::string& text) {
    return CleanEntryText(text, session.kind, session.showLatinForms, false);
  };

  // First pass: every translation of the headword, as stored.
  std::vector<std::string> translations;
  const std::string key = KeyOf(headword, searchLanguage);
  table.SetOrder(table.TagArea(dictionary::KeyTag(side)));
  table.Seek(key);
  // The loop runs only while the trimmed key field equals the key, so an entry whose key merely
  // begins with it (BANKER for BANK) ends the scan.
  while (dictionary::Trim(table.FieldByName(dictionary::KeyField(side)).AsString()) == key) {
    if (clean(table.FieldByName(dictionary::WordField(side)).AsString()) == headword) {
      translations.push_back(table.FieldByName(dictionary::WordField(other)).AsString());
    }
    // The current row is examined before the Eof checks, so an entry at the very end of the table
    // is still read.
    if (table.Eof()) break;
    table.Next();
    if (table.Eof()) break;
  }

  // Second pass: the words of the search side for each translation.
  table.SetOrder(table.TagArea(dictionary::KeyTag(other)));
  for (const std::string& translation : translations) {
    std::string back;
    const std::string translationKey = KeyOf(translation, otherLanguage);
    table.Seek(translationKey);
    while (dictionary::Trim(table.FieldByName(dictionary::KeyField(other)).AsString()) ==
           translationKey) {
      // The raw stored translation is compared, since the list holds raw field text; a translation
      // collected twice is scanned twice and yields two identical rows.
      if (table.FieldByName(dictionary::WordField(other)).AsString() == translation) {
        if (!back.empty()) back += ", ";
        back += clean(table.FieldByName(dictionary::WordField(side)).AsString());
      }
      if (table.Eof()) break;
      table.Next();
      if (table.Eof()) break;
    }
    // Only translations that found at least one word add a row, and the first column is cleaned
    // for display.
    if (!back.empty()) rows.push_back(clean(translation) + "|" + back);
  }
  if (session.showWaitCursor) session.showWaitCursor(false);
  return rows;
}

}  // namespace rure::lookup
