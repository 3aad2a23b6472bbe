// Texts with placeholders, as every caption and message of the program is
// written (defaults and dialog-language texts alike):
//   "&$"  a carriage return (character 13), a line break in labels
//   "&_"  a blank
//   "&§"  a double quote ("§" is byte 0xA7 in Windows-1252)
//   "&#"  the next argument: the first "&#" gets argument 1, the second
//         argument 2, up to argument 5
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/shell/texts/dialog_texts.h"

namespace rure::shell {

// An argument for a "&#": a text (Windows-1252) or a whole number, written
// in decimal.
class TextArgument {
 public:
  TextArgument(std::string_view text) : text_(text) {}
  TextArgument(const char* text) : text_(text) {}
  TextArgument(const std::string& text) : text_(text) {}
  TextArgument(int number) : text_(std::to_string(number)) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

inline constexpr int kMaxTextArguments = 5;

// Expands the placeholders of text: first every "&$", then every "&_", then
// every "&§", then the first five "&#" from left to right with arguments 1
// to 5. A missing argument is the empty text; a sixth "&#" stays as it is,
// and so do arguments beyond the fifth. Arguments are inserted as they are:
// a placeholder inside an argument is not expanded, so a user's word such as
// "R&#B" shows unchanged and cannot shift the arguments that follow.
std::string ExpandPlaceholders(std::string_view text,
                               std::initializer_list<TextArgument> arguments = {});

// The text of number in the current dialog language (German default
// otherwise, see DialogTexts::LookupText), trimmed, with its placeholders
// expanded.
std::string FormatText(const DialogTexts& texts, int number,
                       std::initializer_list<TextArgument> arguments = {});

}  // namespace rure::shell
