/*
 * Removes bracketed notes and tidies the blanks they leave.
 */
#include "formats/dictionary/text_notes.h"

#include "formats/dictionary/text_trim.h"

namespace rure::dictionary {

std::string RemoveNotes(std::string_view text, char open, char close) {
  std::string out(text);
  for (;;) {
    const size_t p = out.find(open);
    const size_t q = out.find(close);
    // Both signs are searched from the start each round, so "a(b)c)d(e" loses "(b)" and then stops
    // on the leading ")".
    if (p == std::string::npos || q == std::string::npos || p >= q) break;
    out.erase(p, q - p + 1);
  }
  return out;
}

std::string TidyBlanks(std::string_view text) {
  std::string out(text);
  for (size_t pos = out.find(" ,"); pos != std::string::npos;
       pos = out.find(" ,", pos > 0 ? pos - 1 : 0)) {
    out.erase(pos, 1);
  }
  for (size_t pos = out.find("  "); pos != std::string::npos;
       pos = out.find("  ", pos)) {
    out.erase(pos, 1);
  }
  return Trim(out);
}

}  // namespace rure::dictionary
