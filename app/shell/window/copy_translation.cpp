/*
 * Picks the translations field out of a "|"-separated result row for the clipboard.
 */
#include "app/shell/window/copy_translation.h"

namespace rure::shell {

namespace {
constexpr size_t kClipboardLimit = 255;
}

std::optional<std::string> TranslationToCopy(std::string_view rowText) {
  const size_t first = rowText.find('|');
  // A row whose first bar is its last character has no translation field, e.g. "Haus|" gives
  // nothing.
  if (first == std::string_view::npos || first + 1 == rowText.size()) return std::nullopt;
  const size_t second = rowText.find('|', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // The field length is second - first - 1: in "a|b|c" that is 3 - 1 - 1 = 1, giving "b"; longer
  // fields are cut at 255.
  return std::string(rowText.substr(first + 1, std::min(second - first - 1, kClipboardLimit)));
}

}  // namespace rure::shell
