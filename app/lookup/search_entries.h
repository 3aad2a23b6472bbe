// Reading the dictionary entries whose key begins with the key of a text
// into the result list, one row per headword and word type.
#pragma once

#include <string>
#include <string_view>

#include "app/lookup/lookup_session.h"
#include "app/lookup/result_list.h"
#include "formats/dictionary/entry_fields.h"

namespace rure::lookup {

inline constexpr int kInterruptibleEntryLimit = 100;
inline constexpr int kFullEntryLimit = 200;

// Fills list with the entries found for text on the given side and sets the
// session's hit and line counts. A full lookup (not interruptible) backs off
// to shorter keys until something is found, down to one letter; with
// adjustInput and a shortened key the edit is cut to the part of the input
// that was found. An interruptible lookup handles pending window messages
// between entries and stops once abortFlag is set.
void SearchEntries(LookupSession& session, ResultList& list, std::string_view text,
                   bool adjustInput, bool interruptible, dictionary::Side side);

// Whether t repeats a translation already in translations (entries joined
// by ", "): its first occurrence starts the text or follows ", ", and ends
// the text or is followed by ",".
bool RepeatsTranslation(std::string_view translations, std::string_view t);

// The input shortened to the part found with key (the back-off result):
// umlauts and ß count as two key letters; one cut in half becomes its base
// letter. "Hausx" with key "HAUS" gives "Haus".
std::string InputForKey(std::string text, std::string_view key);

}  // namespace rure::lookup
