// Finding rows of the function table by name, in the two modes of the
// language: operators and constants (token length unknown) and function
// names (token length known).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrd::expr {

struct OperatorMatch {
  uint16_t opcode = 0;  // 0: no match
  size_t advance = 0;   // characters the text advances by
};

// The first row in [first, last] whose minimum match length m satisfies
// 0 < m <= token length and whose first m characters equal the token's.
OperatorMatch MatchOperator(const char* text, uint16_t first, uint16_t last);

// A function name of n characters: among the registered user-defined
// functions first, then the built-in functions. Four or more characters
// select the first row whose name starts with them; shorter names must
// equal a row's minimum match length and its first characters.
uint16_t MatchFunction(const char* name, size_t n);

}  // namespace qrd::expr
