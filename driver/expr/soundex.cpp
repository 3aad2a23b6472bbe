// SOUNDEX: a four-character phonetic code.
#include <string>

#include "driver/expr/routines.h"
#include "platform/ascii_case.h"

namespace qrd::expr {
namespace {

// Code of an upper-case letter: '1' to '6', or 0 for A E H I O U W Y.
char CodeOf(char letter) {
  static const char kCodes[] = "01230120022455012623010202";
  char c = kCodes[letter - 'A'];
  return c == '0' ? 0 : c;
}

char UpperLetter(char c) {
  const char upper = platform::AsciiUpper(c);
  return (upper >= 'A' && upper <= 'Z') ? upper : 0;
}

std::string SoundexOf(std::string_view text) {
  std::string code;
  char previous = 0;
  for (char raw : text) {
    char letter = UpperLetter(raw);
    if (letter == 0) continue;
    char c = CodeOf(letter);
    if (code.empty()) {
      code += letter;
    } else if (c != 0 && c != previous) {
      code += c;
      if (code.size() == 4) break;
    }
    previous = c;
  }
  if (code.empty()) return "0000";
  code.resize(4, '0');
  return code;
}

}  // namespace

void RoutineSoundex(Machine& m, StackEntry* first) { SetText(m, first, SoundexOf(TextOf(first))); }

}  // namespace qrd::expr
