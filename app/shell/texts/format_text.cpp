/*
 * Expands text placeholders in separate left-to-right passes over copies. ReplaceEvery turns each
 * of the three single-character marks into its character, and then one scan fills the "&#" marks
 * from the argument list. FormatText looks the text up first, so trimming happens before any "&_"
 * becomes a blank.
 */
#include "app/shell/texts/format_text.h"

namespace rure::shell {
namespace {

constexpr std::string_view kLineBreakMark = "&$";
constexpr std::string_view kBlankMark = "&_";
constexpr std::string_view kQuoteMark = "&\xA7";
constexpr std::string_view kArgumentMark = "&#";

// The search resumes after each replaced mark, so output is never rescanned: "&&$" gives "&"
// followed by a carriage return. The mark must not be empty, or it would be found at start again
// and again.
void ReplaceEvery(std::string& text, std::string_view mark, char replacement) {
  std::string result;
  result.reserve(text.size());
  size_t start = 0;
  for (size_t found = text.find(mark); found != std::string::npos;
       found = text.find(mark, start)) {
    result.append(text, start, found - start);
    result += replacement;
    start = found + mark.size();
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

}  // namespace

std::string ExpandPlaceholders(std::string_view text,
                               std::initializer_list<TextArgument> arguments) {
  std::string expanded(text);
  ReplaceEvery(expanded, kLineBreakMark, '\r');
  ReplaceEvery(expanded, kBlankMark, ' ');
  ReplaceEvery(expanded, kQuoteMark, '"');

  std::string result;
  result.reserve(expanded.size());
  const TextArgument* argument = arguments.begin();
  size_t start = 0;
  // The loop stops after five marks. A sixth mark stays in the remainder appended afterwards: six
  // marks with arguments 1 to 5 give "12345&#".
  for (int filled = 0; filled < kMaxTextArguments; ++filled) {
    size_t found = expanded.find(kArgumentMark, start);
    if (found == std::string::npos) break;
    result.append(expanded, start, found - start);
    // Argument text goes only into result, never into expanded, so marks inside an argument are
    // never scanned. Arguments past the fifth are never read, and a missing argument replaces its
    // mark with nothing.
    if (argument != arguments.end()) result += (argument++)->text();
    start = found + kArgumentMark.size();
  }
  result.append(expanded, start, std::string::npos);
  return result;
}

std::string FormatText(const DialogTexts& texts, int number,
                       std::initializer_list<TextArgument> arguments) {
  return ExpandPlaceholders(texts.LookupText(number), arguments);
}

}  // namespace rure::shell
