/*
 * Splits dictionary text at a separator only where no bracket is open, and tidies blanks.
 * SplitOutsideBrackets keeps one nesting depth shared by all four bracket kinds, so "(" may be
 * closed by "]", and trims each part with TrimBlanks. TidySpaces stands on its own.
 */
#include "tools/dictbuild/bracket_split.h"

namespace rure::dictbuild {
namespace {

bool IsOpening(char c) { return c == '(' || c == '[' || c == '{' || c == '<'; }
bool IsClosing(char c) { return c == ')' || c == ']' || c == '}' || c == '>'; }

std::string TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

// E.g. "a (b, c), d" with separator ", " gives "a (b, c)" and "d"; an empty text gives one empty
// part, and an empty separator never splits.
std::vector<std::string> SplitOutsideBrackets(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsOpening(c)) {
      ++depth;
    } else if (IsClosing(c)) {
      // An unbalanced closing sign does not make the depth negative, so one
      // stray ")" cannot stop every later split.
      if (depth > 0) --depth;
    } else if (depth == 0 && !separator.empty() && text.substr(i, separator.size()) == separator) {
      // The part ends at the separator's first byte; the separator itself is skipped and not kept.
      parts.push_back(TrimBlanks(text.substr(start, i - start)));
      i += separator.size();
      start = i;
      continue;
    }
    ++i;
  }
  // The rest after the last separator is always added, so n separators give n + 1 parts, with an
  // empty one after a trailing separator.
  parts.push_back(TrimBlanks(text.substr(start)));
  return parts;
}

// Works in one pass over the output, e.g. " a ,b  )" becomes "a,b)"; leading blanks vanish because
// a blank is dropped while out is empty.
std::string TidySpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    if ((c == ',' || c == ';' || c == ')' || c == ']') && !out.empty() &&
        out.back() == ' ') {
      out.pop_back();
    }
    out.push_back(c);
  }
  // At most one blank can remain at the end, since runs are already collapsed.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace rure::dictbuild
