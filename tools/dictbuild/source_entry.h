// One entry as a dictionary source gives it, before conversion to the
// table's code page: the word or phrase of each language in UTF-8, with its
// notes in the display form ("Haus (n) [arch.]"), and its word type.
#pragma once

#include <string>
#include <vector>

namespace rure::dictbuild {

struct SourceEntry {
  std::string mother;   // language 1 (German), UTF-8
  std::string foreign;  // language 2, UTF-8
  int wordType = 0;     // 0 to 11, as rure::dictionary::WordType

  bool operator==(const SourceEntry&) const = default;
};

using SourceEntries = std::vector<SourceEntry>;

}  // namespace rure::dictbuild
