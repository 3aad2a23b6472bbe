/*
 * Measures tokens in expression text without consuming it: numeric literals, identifiers, and
 * upper-cased operator candidates. Case-insensitive checks for the dotted logical words let a
 * number give back a dot that starts one. Each function returns a length or a token, and the
 * caller advances the text itself.
 */
#include "driver/expr/lexer.h"

namespace qrd::expr {

constexpr size_t kMaxTokenLength = 19;

bool StartsWithNoCase(const char* text, const char* word) {
  for (; *word != 0; ++text, ++word) {
    if (platform::AsciiUpper(*text) != platform::AsciiUpper(*word)) return false;
  }
  return true;
}

bool StartsLogicalWord(const char* text) {
  return StartsWithNoCase(text, ".AND.") || StartsWithNoCase(text, ".OR.") ||
         StartsWithNoCase(text, ".NOT.");
}

size_t NumericLiteralLength(const char* p) {
  if (!StartsNumber(*p)) return 0;
  // n starts at 1 because StartsNumber has already accepted the first character, even a lone sign
  // or dot. For "1.AND.X" the loop takes "1." (n = 2), and the check at p + 1 then drops n to 1.
  size_t n = 1;
  while (IsDigit(p[n]) || p[n] == '.') ++n;
  // "1.AND.X": the final "." belongs to the operator that follows.
  if (n > 1 && StartsLogicalWord(p + n - 1)) --n;
  return n;
}

size_t IdentifierLength(const char* p) {
  if (!StartsIdentifier(*p)) return 0;
  size_t n = 1;
  while (ContinuesIdentifier(p[n])) ++n;
  return n;
}

std::string OperatorToken(const char* p) {
  std::string token;
  while (*p != 0 && !IsBlank(*p) && token.size() < kMaxTokenLength) token += platform::AsciiUpper(*p++);
  return token;
}

}  // namespace qrd::expr
