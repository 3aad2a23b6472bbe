/*
 * Builds field and tag names by appending the side digit to a stem.
 */
#include "formats/dictionary/entry_fields.h"

namespace rure::dictionary {

std::string SideName(std::string_view stem, Side side) {
  std::string name(stem);
  name += side == Side::kMother ? '1' : '2';
  return name;
}

}  // namespace rure::dictionary
