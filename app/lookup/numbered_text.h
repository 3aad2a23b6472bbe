// Texts that the dialog language can replace: a text number and the German
// default written in the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rure::lookup {

struct NumberedText {
  int number;
  std::string_view germanDefault;  // Windows-1252 bytes
};

// Fetches the text of a number in the current dialog language, or the
// default when the language has none.
using TextLookup = std::function<std::string(int number, std::string_view fallback)>;

}  // namespace rure::lookup
