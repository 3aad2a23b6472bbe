#include "app/lookup/reverse_search.h"

#include "app/lookup/entry_text.h"
#include "app/lookup/search_key.h"
#include "app/lookup/text_trim.h"
#include "tables/orrery_table.h"

namespace rure::lookup {
namespace {

std::string KeyOf(std::string_view text, const std::string& languageName) {
  return MakeSearchKey(text, languageName).substr(0, kSearchKeyLength);
}

}  // namespace

std::vector<std::string> ReverseSearch(LookupSession& session, std::string_view headword,
                                       Side side) {
  if (session.showWaitCursor) session.showWaitCursor(true);
  std::vector<std::string> rows;
  const Side other = OtherSide(side);
  const std::string& searchLanguage = session.LanguageName(side);
  const std::string& otherLanguage = session.LanguageName(other);
  orrery::TOrreryTable& table = *session.dictionary;
  auto clean = [&session](const std::string& text) {
    return CleanEntryText(text, session.kind, session.showLatinForms, false);
  };

  // First pass: every translation of the headword, as stored.
  std::vector<std::string> translations;
  const std::string key = KeyOf(headword, searchLanguage);
  table.SetOrder(table.TagArea(KeyTag(side)));
  table.Seek(key);
  while (Trim(table.FieldByName(KeyField(side)).AsString()) == key) {
    if (clean(table.FieldByName(WordField(side)).AsString()) == headword) {
      translations.push_back(table.FieldByName(WordField(other)).AsString());
    }
    if (table.Eof()) break;
    table.Next();
    if (table.Eof()) break;
  }

  // Second pass: the words of the search side for each translation.
  table.SetOrder(table.TagArea(KeyTag(other)));
  for (const std::string& translation : translations) {
    std::string back;
    const std::string translationKey = KeyOf(translation, otherLanguage);
    table.Seek(translationKey);
    while (Trim(table.FieldByName(KeyField(other)).AsString()) == translationKey) {
      if (table.FieldByName(WordField(other)).AsString() == translation) {
        if (!back.empty()) back += ", ";
        back += clean(table.FieldByName(WordField(side)).AsString());
      }
      if (table.Eof()) break;
      table.Next();
      if (table.Eof()) break;
    }
    if (!back.empty()) rows.push_back(clean(translation) + "|" + back);
  }
  if (session.showWaitCursor) session.showWaitCursor(false);
  return rows;
}

}  // namespace rure::lookup
