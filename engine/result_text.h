// The text of an evaluated expression result, as qm_Eval hands it out.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// "CCYYMMDD" of a Julian day number (2451545 is 1 January 2000); empty for
// the blank date values (0, 1e100) and for numbers outside years 1 to 9999.
std::string DateTextOfDay(double day);

// A number as short decimal text: whole numbers without a point (up to
// 15 digits), others with up to 15 significant digits and no trailing zeros.
std::string NumberText(double value);

// A result as text by the evaluator's type letter: C and D texts as they
// are (a blank D text becomes empty), n text without its blanks, N as
// NumberText, d as DateTextOfDay, L as "T" or "F". `letter` becomes the
// type shown to callers: C, N, D or L.
std::string ResultText(char type, const void* data, uint16_t length, char* letter);

}  // namespace qm
