/*
 * Turns source entries into table records. Each word is converted to Windows-1252, entries whose
 * words keep no letter or digit are dropped, and words are cut to the field width. Search keys are
 * made from the stored words. The records are then sorted by OrderKey and exact duplicates
 * removed. The EntryCounts fields are added to.
 */
#include "tools/dictbuild/table_entries.h"

#include <algorithm>
#include <tuple>

#include "formats/dictionary/search_key.h"

namespace rure::dictbuild {
namespace {

constexpr char kEllipsis = '\x85';  // "…" in Windows-1252

// Key, word and word type lead, as StoredBefore requires. The remaining fields make equality cover
// every field, so unique merges only full duplicates.
auto OrderKey(const dictionary::DictionaryEntry& e) {
  return std::tie(e.wi1, e.w1, e.wa, e.wi2, e.w2, e.ww1, e.ww2);
}

// Any letter or digit: ASCII ones, and the letters of the upper half of
// code page 1252 (the symbols there are few and never a word on their own).
bool HasLetterOrDigit(const std::string& ansi) {
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    // Or-ing with 0x20 folds ASCII upper case onto lower case, so one range test covers both.
    if ((byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') ||
        byte >= 0xC0 || byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9A ||
        byte == 0x9C || byte == 0x9E || byte == 0x9F) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string FitToWidth(const std::string& ansi, size_t width) {
  // No ellipsis when the text already fits or the width leaves no room for one; width 1 keeps the
  // first byte.
  if (ansi.size() <= width || width < 2) return ansi.substr(0, std::min(ansi.size(), width));
  size_t cut = width - 1;
  const size_t blank = ansi.rfind(' ', cut);
  // For width 100: cut starts at 99, and a blank at or after 75 is taken. For "Wort " + 90 x + "
  // und …", the blank at 99 gives the 99 characters up to "und", then the ellipsis; 150 y without
  // a blank give 99 y plus the ellipsis.
  if (blank != std::string::npos && blank >= width - width / 4) cut = blank;
  std::string out = ansi.substr(0, cut);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out.push_back(kEllipsis);
  return out;
}

bool StoredBefore(const dictionary::DictionaryEntry& a, const dictionary::DictionaryEntry& b) {
  return OrderKey(a) < OrderKey(b);
}

std::vector<dictionary::DictionaryEntry> MakeTableEntries(const SourceEntries& source,
                                                      const LanguageNames& languages,
                                                      AnsiConversion& conversion,
                                                      EntryCounts& counts) {
  std::vector<dictionary::DictionaryEntry> entries;
  entries.reserve(source.size());
  for (const SourceEntry& s : source) {
    dictionary::DictionaryEntry e;
    const std::string w1 = conversion.Convert(s.mother);
    const std::string w2 = conversion.Convert(s.foreign);
    // Both sides must keep a letter or digit; the converter may turn unmappable letters into '?'.
    if (!HasLetterOrDigit(w1) || !HasLetterOrDigit(w2)) {
      ++counts.unreadable;
      continue;
    }
    e.w1 = FitToWidth(w1, kWordWidth);
    e.w2 = FitToWidth(w2, kWordWidth);
    // Counted before duplicates are removed, so two equal long entries count twice.
    counts.shortened += (e.w1.size() != w1.size()) + (e.w2.size() != w2.size());
    // The keys come from the stored words, so that a lookup of a stored
    // word always finds its own entry.
    e.wi1 = dictionary::MakeSearchKey(e.w1, languages.mother);
    e.wi2 = dictionary::MakeSearchKey(e.w2, languages.foreign);
    e.wa = s.wordType;
    entries.push_back(std::move(e));
  }
  // Sorting brings equal entries next to each other, which unique needs.
  std::sort(entries.begin(), entries.end(), StoredBefore);
  const auto end = std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return OrderKey(a) == OrderKey(b);
  });
  // unique moved the survivors to the front; the tail past end holds the duplicates.
  counts.duplicates += entries.end() - end;
  entries.erase(end, entries.end());
  return entries;
}

}  // namespace rure::dictbuild
