// Display form of a stored dictionary word (W1 or W2).
#pragma once

#include <string>
#include <string_view>

#include "formats/dictionary/dictionary_kind.h"

namespace rure::lookup {

// Removes square-bracket notes when removeSquareNotes is set. In a Latin
// dictionary with showLatinForms off, each alternative form goes: from a
// "/" up to the next " (", "," or " [" (whichever comes first), or to the
// end when none follows, so "amo/avi/atum (I)" shows as "amo (I)". Blanks
// are tidied last.
std::string CleanEntryText(std::string_view text, dictionary::DictionaryKind kind,
                           bool showLatinForms, bool removeSquareNotes);

}  // namespace rure::lookup
