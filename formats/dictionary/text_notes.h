// Notes in dictionary words: parenthesised and bracketed remarks such as
// "Häuser (pl)" or "bank [fin.]", and the blanks they leave behind.
#pragma once

#include <string>
#include <string_view>

namespace rure::dictionary {

// Deletes each note from an opening sign through the next closing sign,
// repeatedly, as long as the first opening sign comes before the first
// closing sign. A closing sign ahead of the first opening sign stops the
// removal, so "a)b(c" stays as it is.
std::string RemoveNotes(std::string_view text, char open, char close);

// Drops a blank before a comma, collapses runs of blanks to one and trims.
std::string TidyBlanks(std::string_view text);

}  // namespace rure::dictionary
