/*
 * Trims control bytes and blanks from both ends.
 */
#include "formats/dictionary/text_trim.h"

namespace rure::dictionary {
namespace {

// Casting to unsigned keeps bytes above 127, such as 0xA0, from being trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace rure::dictionary
