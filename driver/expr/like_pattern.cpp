/*
 * Matches text against a LIKE pattern in one left-to-right pass over the text. Each round reads a
 * run of wildcards, then the literal run that follows, and moves a single text position forward.
 * With a "%" in the run, the literal is taken at its first occurrence from that position. Without
 * one, it must sit exactly at the position.
 */
#include "driver/expr/like_pattern.h"

#include <string>

namespace qrd::expr {

bool LikeMatch(std::string_view text, std::string_view pattern, int escape, bool trimText) {
  if (trimText) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  }
  // An empty text or an empty pattern never matches, not even against the pattern "%".
  if (text.empty() || pattern.empty()) return false;
  auto isEscape = [escape](char c) { return escape >= 0 && static_cast<unsigned char>(c) == escape; };
  size_t i = 0;
  size_t position = 0;
  std::string literal;
  while (i < pattern.size()) {
    bool anyRun = false;
    size_t singles = 0;
    while (i < pattern.size() && !isEscape(pattern[i]) &&
           (pattern[i] == '%' || pattern[i] == '_')) {
      if (pattern[i] == '%') anyRun = true; else ++singles;
      ++i;
    }
    literal.clear();
    while (i < pattern.size()) {
      char c = pattern[i];
      if (isEscape(c)) {
        // A trailing escape makes the whole match fail. So does an escape before any character
        // other than %, _ or the escape itself.
        if (i + 1 >= pattern.size()) return false;
        char next = pattern[i + 1];
        if (next != '%' && next != '_' && !isEscape(next)) return false;
        literal += next;
        i += 2;
        continue;
      }
      if (c == '%' || c == '_') break;
      literal += c;
      ++i;
    }
    position += singles;
    if (position > text.size()) return false;
    if (anyRun) {
      if (literal.empty()) {
        // A "%" with no literal after it takes the rest of the text, so any later "_" then fails
        // the length check.
        position = text.size();
        continue;
      }
      size_t found = text.find(literal, position);
      if (found == std::string_view::npos) return false;
      position = found + literal.size();
    } else {
      if (text.substr(position, literal.size()) != literal) return false;
      position += literal.size();
    }
  }
  return position == text.size();
}

}  // namespace qrd::expr
