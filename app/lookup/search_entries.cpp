/*
 * Reads the dictionary entries whose key starts with the key of an input text into a result list,
 * merging consecutive entries of one headword and word type into a single row. SearchEntries seeks
 * the key on the search side's index and walks forward while the key prefix matches, filtering by
 * word type. It feeds each hit to a RowBuilder, which flushes a row into the list whenever the
 * headword or type changes. A full lookup shortens the key one letter at a time until something
 * matches; InputForKey then cuts the user's input to the part that matched. RepeatsTranslation
 * keeps a row from listing the same translation twice.
 */
#include "app/lookup/search_entries.h"

#include "app/lookup/entry_text.h"
#include "formats/dictionary/search_key.h"
#include "tables/orrery_table.h"

namespace rure::lookup {
namespace {

// The base letter of a Windows-1252 umlaut or ß; 0 for any other byte.
char BaseLetter(char c) {
  // The cast to unsigned char makes bytes above 0x7F compare by their byte value instead of as
  // negative chars.
  switch (static_cast<unsigned char>(c)) {
    case 0xC4: return 'A';
    case 0xD6: return 'O';
    case 0xDC: return 'U';
    case 0xE4: return 'a';
    case 0xF6: return 'o';
    case 0xFC: return 'u';
    case 0xDF: return 's';
    default: return 0;
  }
}

// Gathers consecutive accepted entries of one headword and word type into
// one row.
class RowBuilder {
 public:
  RowBuilder(const LookupSession& session, ResultList& list) : session_(session), list_(list) {}

  // A new headword or word type flushes the current row and starts another. Within a group, an
  // empty translation and a repeat are skipped, except that a group with no translation yet takes
  // the next one as its first.
  void Accept(const std::string& word, int wordType, const std::string& translation) {
    if (word != groupWord_ || wordType != groupType_) {
      Flush();
      groupType_ = wordType;
      groupWord_ = word;
      translations_ = translation;
      lineType_ = wordType;
    } else if (!translations_.empty()) {
      if (!translation.empty() && !RepeatsTranslation(translations_, translation)) {
        translations_ += ", " + translation;
      }
    } else {
      translations_ = translation;
      lineType_ = wordType;
    }
  }

  // Adds the row in progress, if it has translations.
  void Flush() {
    // A group whose translations were all empty adds no row and is not counted in Lines.
    if (translations_.empty()) return;
    list_.Add(ResultRowText(CleanEntryText(groupWord_, session_.kind, session_.showLatinForms, false),
                            translations_, session_.wordTypeNames.Name(lineType_)),
              lineType_);
    ++lines_;
    translations_.clear();
  }

  int Lines() const { return lines_; }

 private:
  const LookupSession& session_;
  ResultList& list_;
  std::string groupWord_;
  int groupType_ = 0;
  std::string translations_;
  int lineType_ = 0;
  int lines_ = 0;
};

}  // namespace

// Only the first occurrence is tested: in "Pforte, Türen, Tür" the search lands in "Türen", which
// is followed by "e", so the result is false even though "Tür" is a later whole entry.
bool RepeatsTranslation(std::string_view translations, std::string_view t) {
  size_t place = translations.find(t);
  if (place == std::string_view::npos) return false;
  // Subtracting 2 steps over the ", " separator; a match at position 1 can never start an entry.
  bool starts = place == 0 || (place >= 2 && translations[place - 2] == ',');
  size_t end = place + t.size();
  bool ends = end == translations.size() || translations[end] == ',';
  return starts && ends;
}

// Counts each character as one key letter, or two for a byte BaseLetter maps, with extra counting
// the second letters. "Häuserx" with the 7-letter key "HAEUSER" gives extra 1, stops after 6
// characters, and returns "Häuser". If an umlaut's first key letter is the last one available, the
// umlaut becomes its base letter: "Öl" with "O" gives "O".
std::string InputForKey(std::string text, std::string_view key) {
  const size_t length = key.size();
  size_t extra = 0;
  size_t i = 0;
  while (i + extra < length && i < text.size()) {
    ++i;
    char base = BaseLetter(text[i - 1]);
    if (base == 0) continue;
    if (i + extra < length) {
      ++extra;
    } else {
      text[i - 1] = base;
    }
  }
  return text.substr(0, length - extra);
}

void SearchEntries(LookupSession& session, ResultList& list, std::string_view text,
                   bool adjustInput, bool interruptible, dictionary::Side side) {
  // Only a full lookup shows the wait cursor; an interruptible lookup instead handles pending
  // messages before each entry.
  if (!interruptible && session.showWaitCursor) session.showWaitCursor(true);
  session.entryLabel1 = session.entryLabel2 = session.Text(kNoSelectionText);
  session.abortFlag = false;
  // Both limits count accepted hits, not rows or entries read.
  const int limit = interruptible ? kInterruptibleEntryLimit : kFullEntryLimit;

  list.Clear();
  session.selectedRow = -1;
  const dictionary::Side other = dictionary::OtherSide(side);
  session.searchLanguageName = session.LanguageName(side);
  session.otherLanguageName = session.LanguageName(other);
  // fullKey is compared with key at the end. Any difference, whether from the length cap or from
  // back-off, leads to the edit being cut to key.
  const std::string fullKey = dictionary::MakeSearchKey(text, session.searchLanguageName);
  std::string key = fullKey.substr(0, dictionary::kSearchKeyLength);

  orrery::TOrreryTable& table = *session.dictionary;
  table.SetOrder(table.TagArea(dictionary::KeyTag(side)));
  table.Seek(key);
  const std::string keyField = dictionary::KeyField(side);
  const std::string wordField = dictionary::WordField(side);
  const std::string translationField = dictionary::WordField(other);

  RowBuilder rows(session, list);
  int hits = 0;
  bool running = true;
  while (running && (!interruptible || !session.abortFlag)) {
    if (interruptible && session.processPendingMessages) session.processPendingMessages();
    // The stored key is cut or blank-padded to the key's length, so only the prefix counts. With
    // key "HAUS", the entry HAUSBOOT gives "HAUS" and matches. An empty key matches every entry.
    std::string entryKey = table.FieldByName(keyField).AsString().substr(0, key.size());
    entryKey.resize(key.size(), ' ');
    if (entryKey != key) {
      // Back-off happens only in a full lookup that has found nothing yet and still has at least
      // two key letters: HAUSX fails, so HAUS is sought again.
      if (interruptible || hits > 0 || key.size() < 2) break;
      key.pop_back();
      table.Seek(key);
      continue;
    }
    const int wordType = table.FieldByName(dictionary::kWordTypeField).AsInteger();
    // A filter of 0 accepts every word type.
    if (session.wordTypeFilter == 0 || session.wordTypeFilter == wordType) {
      ++hits;
      rows.Accept(table.FieldByName(wordField).AsString(), wordType,
                  CleanEntryText(table.FieldByName(translationField).AsString(), session.kind,
                                 session.showLatinForms, session.removeSquareNotes));
    }
    table.Next();
    if (table.Eof() || hits >= limit) running = false;
  }
  // Flushes the last group, also when the abort flag or the limit ended the loop.
  rows.Flush();
  session.hitCount = hits;
  session.lineCount = rows.Lines();

  // Nothing found leaves the edit exactly as typed.
  if (adjustInput && hits > 0 && fullKey != key) {
    session.editText = InputForKey(std::string(text), key);
    session.editTextSelected = true;
  }
  if (!interruptible && session.showWaitCursor) session.showWaitCursor(false);
}

}  // namespace rure::lookup
