/*
 * Classifies a table path as Latin or general by its file name's first letter.
 */
#include "formats/dictionary/dictionary_kind.h"

namespace rure::dictionary {

DictionaryKind DictionaryKindOf(std::string_view tablePath) {
  const size_t separator = tablePath.find_last_of("/\\");
  const std::string_view name =
      separator == std::string_view::npos ? tablePath : tablePath.substr(separator + 1);
  // An empty name, as in "/data/L/", counts as general.
  if (!name.empty() && (name.front() == 'L' || name.front() == 'l')) {
    return DictionaryKind::kLatin;
  }
  return DictionaryKind::kGeneral;
}

}  // namespace rure::dictionary
