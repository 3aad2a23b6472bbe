// Source entries to the records of a dictionary table: Windows-1252 text
// that fits the fields, search keys made by the program's own MakeSearchKey,
// in the order the table stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/dictionary/entry_fields.h"
#include "formats/dictionary/search_key.h"
#include "tools/dictbuild/ansi_conversion.h"
#include "tools/dictbuild/source_entry.h"

namespace rure::dictbuild {

// Widths of the character fields W1, W2 (the words as shown) and WI1, WI2
// (their search keys).
inline constexpr size_t kWordWidth = 100;
inline constexpr size_t kKeyWidth = dictionary::kSearchKeyLength;

// The display names of the two languages (Windows-1252), which choose the
// letter order of the search keys: Swedish and Spanish sort their own
// letters after Z.
struct LanguageNames {
  std::string mother = "Deutsch";
  std::string foreign;
};

struct EntryCounts {
  int64_t shortened = 0;   // words longer than a field, cut at a word end
  int64_t duplicates = 0;  // entries equal to another one in every field
  int64_t unreadable = 0;  // entries dropped because a word kept no letter or digit
};

// A word longer than `width` cut at its last blank within the last
// quarter of the field (else at the width) and ended with "…".
std::string FitToWidth(const std::string& ansi, size_t width);

// The order of records in the table: by the key of language 1, then the
// word, then the word type, so that the entries of one headword follow each
// other in the IWI1 order (equal keys keep their record order).
bool StoredBefore(const dictionary::DictionaryEntry& a, const dictionary::DictionaryEntry& b);

// Entries whose words keep no letter or digit after the conversion ("?"
// for a word of Greek letters) are dropped.
std::vector<dictionary::DictionaryEntry> MakeTableEntries(const SourceEntries& source,
                                                      const LanguageNames& languages,
                                                      AnsiConversion& conversion,
                                                      EntryCounts& counts);

}  // namespace rure::dictbuild
