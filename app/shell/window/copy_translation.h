// The text "Übersetzung kopieren" puts on the clipboard: the translations of
// a result row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rure::shell {

// The text between the first and the second "|" of the row, cut to 255
// characters; nothing when the row has no "|", ends with its first "|", or
// has no second "|".
std::optional<std::string> TranslationToCopy(std::string_view rowText);

}  // namespace rure::shell
