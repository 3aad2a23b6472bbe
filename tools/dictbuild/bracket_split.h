// Splitting and tidying of dictionary source text that carries notes in
// brackets: a separator inside (), [], {} or <> does not split.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rure::dictbuild {

// The parts of text between occurrences of separator that lie outside every
// bracket pair, trimmed of blanks; empty parts are kept so that callers can
// pair parts by position.
std::vector<std::string> SplitOutsideBrackets(std::string_view text, std::string_view separator);

// Blanks collapsed to one and trimmed; a blank before ",", ";" or a
// closing bracket is dropped.
std::string TidySpaces(std::string_view text);

}  // namespace rure::dictbuild
