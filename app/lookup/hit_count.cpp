/*
 * Builds the hit-count label by putting arguments into the "&#" places of the numbered count text.
 */
#include "app/lookup/hit_count.h"

namespace rure::lookup {

std::string FillPlaceholders(std::string text, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Each search starts at the beginning of the text, so an argument that itself contains "&#"
    // gets filled by the next argument. Arguments beyond the last place are dropped.
    size_t place = text.find("&#");
    if (place == std::string::npos) break;
    text.replace(place, 2, argument);
  }
  return text;
}

std::string HitCountText(int hits, int lines, int wordTypeFilter, const TextLookup& lookupText) {
  // Zero hits with a filter set still give a label, "0 Treffer in 0 Zeilen", because 0 lines takes
  // the plural.
  if (hits <= 0 && wordTypeFilter == 0) return {};
  const NumberedText& unit = lines == 1 ? kLineText : kLinesText;
  return FillPlaceholders(
      lookupText(kHitCountText.number, kHitCountText.germanDefault),
      {std::to_string(hits), std::to_string(lines), lookupText(unit.number, unit.germanDefault)});
}

}  // namespace rure::lookup
