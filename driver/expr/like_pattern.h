// The pattern rules of LIKE and SQLLIKE: "%" any number of characters, "_"
// exactly one, an optional escape character. Each literal run after a "%"
// matches at its first occurrence; there is no backtracking, so matching
// takes linear time in the text for every pattern.
#pragma once

#include <string_view>

namespace qrd::expr {

// escape: the escape character (0 to 255), or -1 for none. trimText: ignore
// trailing blanks of the text.
bool LikeMatch(std::string_view text, std::string_view pattern, int escape, bool trimText);

}  // namespace qrd::expr
