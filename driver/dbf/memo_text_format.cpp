#include "driver/dbf/memo_text_format.h"

#include <algorithm>

namespace qrd::dbf {
namespace {

constexpr char kSoftBreak = static_cast<char>(0x8D);

bool EndsLine(char c) { return c == '\r' || c == '\n'; }

}  // namespace

size_t JoinSoftBreaks(char* text, size_t length) {
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == kSoftBreak && i + 1 < length && text[i + 1] == '\n') {
      text[out++] = ' ';
      ++i;
    } else {
      text[out++] = text[i];
    }
  }
  return out;
}

std::string WrapLines(const char* text, size_t length, size_t width) {
  std::string out;
  out.reserve(length + length / std::max<size_t>(width, 1) * 2 + 2);
  size_t pos = 0;
  while (pos < length) {
    // A line break within the width, or right after a line of full width,
    // ends the line as it is.
    size_t scanEnd = std::min(length, pos + width + 1);
    const char* brk = std::find_if(text + pos, text + scanEnd, EndsLine);
    if (brk != text + scanEnd) {
      size_t end = static_cast<size_t>(brk - text) + 1;
      if (*brk == '\r' && end < length && text[end] == '\n') ++end;
      out.append(text + pos, end - pos);
      pos = end;
      continue;
    }
    if (length - pos <= width) {
      out.append(text + pos, length - pos);
      break;
    }
    // Too long: cut at the last space that leaves at most width characters.
    size_t space = pos + width;
    while (space > pos && text[space] != ' ') --space;
    if (space > pos) {
      out.append(text + pos, space - pos);
      pos = space + 1;
    } else {
      out.append(text + pos, width);
      pos += width;
    }
    out.append("\r\n");
  }
  return out;
}

}  // namespace qrd::dbf
