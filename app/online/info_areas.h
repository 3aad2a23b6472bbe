// The clickable areas of the exit info window, read from "INFO_W.DAT": one
// area per line, "left,top,width,height,target" in pixels relative to the
// picture's top-left corner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rure::online {

inline constexpr int kMaxInfoAreas = 6;

struct InfoArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string target;  // as written in the file
};

// A decimal integer with an optional sign, or 0 for anything else
// (including numbers beyond 32 bits).
int ParseAreaNumber(std::string_view text);

// The areas of the file's text, at most kMaxInfoAreas. A line is split at
// its first four commas; each part is trimmed of blanks and control
// characters. A line without four commas, or whose target is empty, is
// skipped and uses up no area; the target keeps any further commas.
std::vector<InfoArea> ParseInfoAreas(std::string_view text);

}  // namespace rure::online
