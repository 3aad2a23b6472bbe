// The type check run over freshly emitted postfix code: picks the overload
// of every operator and function, rewrites field operands read as text where
// a value is wanted, and finds the expression's result type.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrd::expr {

// code points at the first code item; the code ends with the end marker.
// Returns the result type letter, or 0 after raising the error.
char TypeCheck(uint16_t* code);

}  // namespace qrd::expr
