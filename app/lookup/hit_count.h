// The hit-count label of the main window: "12 Treffer in 5 Zeilen".
#pragma once

#include <string>
#include <vector>

#include "app/lookup/numbered_text.h"

namespace rure::lookup {

inline constexpr NumberedText kIdleLookupText{98020, "keine Suche gestartet"};
inline constexpr NumberedText kLineText{30050, "Zeile"};
inline constexpr NumberedText kLinesText{30051, "Zeilen"};
inline constexpr NumberedText kHitCountText{30052, "&# Treffer in &# &#"};

// The label's text: empty when there are no hits and no word-type filter
// is set; otherwise the hit count text with hits, lines and the unit ("Zeile"
// for one line, else "Zeilen") in its three "&#" places.
std::string HitCountText(int hits, int lines, int wordTypeFilter, const TextLookup& lookupText);

// Fills the "&#" places of text from left to right with the arguments; each
// step takes the first "&#" of the text as it stands, and places beyond the
// arguments stay.
std::string FillPlaceholders(std::string text, const std::vector<std::string>& arguments);

}  // namespace rure::lookup
