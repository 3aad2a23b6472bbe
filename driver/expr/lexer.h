// Lexical rules of the expression language: blanks, literals, identifiers.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ascii_case.h"

namespace qrd::expr {

// Blanks are all bytes 1 to 32.
inline bool IsBlank(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}
inline const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool StartsIdentifier(char c) {
  return IsLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 128;
}
inline bool ContinuesIdentifier(char c) { return StartsIdentifier(c) || IsDigit(c); }
inline bool StartsNumber(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }

// Whether text begins with word, ignoring ASCII case.
bool StartsWithNoCase(const char* text, const char* word);
// Whether text begins ".AND.", ".OR." or ".NOT." (any case).
bool StartsLogicalWord(const char* text);

// Length of the numeric literal at p (digits, "+", "-" or "." first, then
// digits and "."), after giving back a final "." that begins .AND., .OR. or
// .NOT.
size_t NumericLiteralLength(const char* p);

// Length of the identifier at p (0 when p does not start one).
size_t IdentifierLength(const char* p);

// The token at p measured up to the next blank or end, at most 19
// characters, upper-cased.
std::string OperatorToken(const char* p);

}  // namespace qrd::expr
