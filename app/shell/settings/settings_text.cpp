/*
 * Small text and path helpers; each returns a new string except TrimmedBlanks.
 */
#include "app/shell/settings/settings_text.h"

namespace rure::shell {

std::string AsciiUppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Returns a view into its argument, so the result must not outlive that text.
std::string_view TrimmedBlanks(std::string_view text) {
  // Any byte up to the space counts as blank, control characters included; the cast keeps bytes
  // above 127 from reading as negative and being trimmed.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string WithTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  return out;
}

// BarField("a|b|c", 2) drops "a|" in one pass and returns "b"; a number below 1 skips the loop and
// is caught after it.
std::string BarField(std::string_view text, int number) {
  for (int field = 1; field < number; ++field) {
    size_t bar = text.find('|');
    if (bar == std::string_view::npos) return {};
    text.remove_prefix(bar + 1);
  }
  if (number < 1) return {};
  return std::string(text.substr(0, text.find('|')));
}

}  // namespace rure::shell
