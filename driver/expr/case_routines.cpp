// Case conversion of ANSI and OEM text.
#include <string>

#include "driver/expr/routines.h"
#include "platform/code_page.h"

namespace qrd::expr {
namespace {

void Replace(Machine& m, StackEntry* first, const std::string& text) { SetText(m, first, text); }

}  // namespace

// The table's text is ANSI, or OEM when its flag says so; the task may ask
// for only the ASCII letters to change in OEM text.
void RoutineUpper(Machine& m, StackEntry* first) {
  std::string_view text = TextOf(first);
  if (!EvalAreaOem(m)) return Replace(m, first, platform::AnsiUpper(text));
  Replace(m, first, m.task->asciiOnlyCase != 0 ? platform::AsciiUpper(text)
                                              : platform::OemUpper(text));
}

void RoutineLower(Machine& m, StackEntry* first) {
  std::string_view text = TextOf(first);
  if (!EvalAreaOem(m)) return Replace(m, first, platform::AnsiLower(text));
  Replace(m, first, m.task->asciiOnlyCase != 0 ? platform::AsciiLower(text)
                                              : platform::OemLower(text));
}

void RoutineOemUpper(Machine& m, StackEntry* first) {
  std::string_view text = TextOf(first);
  bool asciiOnly = EvalAreaOem(m) && m.task->asciiOnlyCase != 0;
  Replace(m, first, asciiOnly ? platform::AsciiUpper(text) : platform::OemUpper(text));
}

void RoutineOemLower(Machine& m, StackEntry* first) {
  std::string_view text = TextOf(first);
  bool asciiOnly = EvalAreaOem(m) && m.task->asciiOnlyCase != 0;
  Replace(m, first, asciiOnly ? platform::AsciiLower(text) : platform::OemLower(text));
}

}  // namespace qrd::expr
