// How a memo text is prepared for display: soft line breaks (0x8D 0x0A, left
// by editors that wrap lines themselves) become spaces, and long lines can be
// wrapped at a width.
#pragma once

#include <cstddef>
#include <string>

namespace qrd::dbf {

// Widths below this leave a text unwrapped.
constexpr size_t kMinimumWrapWidth = 10;

// Replaces every 0x8D 0x0A pair by one space, in place; returns the new length.
size_t JoinSoftBreaks(char* text, size_t length);

// The text with lines of at most width characters. A line ends at an
// existing carriage return; a longer line is cut back to its last space
// (which is dropped), or at the width when it has none, and followed by a
// carriage return and line feed.
std::string WrapLines(const char* text, size_t length, size_t width);

}  // namespace qrd::dbf
