// The reverse search ("Umkehrsuche"): for one headword of the result list,
// which words of the search language translate each of its translations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/lookup/lookup_session.h"
#include "formats/dictionary/entry_fields.h"

namespace rure::lookup {

// Rows "translation|word, word, ..." for headword (as shown in the first
// column of a result row) on the given side. Whole keys are compared, not
// prefixes, and the word-type filter does not apply; repeats are kept.
std::vector<std::string> ReverseSearch(LookupSession& session, std::string_view headword,
                                       dictionary::Side side);

}  // namespace rure::lookup
