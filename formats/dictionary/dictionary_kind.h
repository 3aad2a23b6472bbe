// The kind of a dictionary, told by its table's file name.
#pragma once

#include <string_view>

namespace rure::dictionary {

enum class DictionaryKind {
  kGeneral,
  kLatin,  // words carry alternative forms after "/": "puella/ae, f"
};

// A table whose file name (the part after the last "/" or "\") begins with
// "L" or "l" holds a Latin dictionary.
DictionaryKind DictionaryKindOf(std::string_view tablePath);

}  // namespace rure::dictionary
