/*
 * Reads the exit info window's area file into at most six areas. ParseInfoAreas cuts the text into
 * lines, and each line into four number parts and a target; ParseAreaNumber turns each number part
 * into an int.
 */
#include "app/online/info_areas.h"

#include <charconv>

namespace rure::online {
namespace {

// Every byte up to space counts as blank, and so does DEL, so the carriage return of a CRLF line
// is trimmed as well.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

int ParseAreaNumber(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars accepts no plus sign, so one is stripped here; a second one, as in "++1", makes the
  // value 0.
  if (text.empty() || text.front() == '+') return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be consumed: "12a" stops early, and "2147483648" overflows into
  // result_out_of_range; both give 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::vector<InfoArea> ParseInfoAreas(std::string_view text) {
  std::vector<InfoArea> areas;
  // The limit counts only pushed areas, so skipped lines never use one up.
  while (!text.empty() && areas.size() < kMaxInfoAreas) {
    const size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);

    std::string_view parts[5];
    bool complete = true;
    for (int i = 0; i < 4; ++i) {
      const size_t comma = line.find(',');
      if (comma == std::string_view::npos) {
        complete = false;
        break;
      }
      parts[i] = line.substr(0, comma);
      line.remove_prefix(comma + 1);
    }
    if (!complete) continue;
    const std::string_view target = Trimmed(line);
    // The target is trimmed before the empty test, so a target of blanks alone, such as "  " or a
    // bare "\r", also skips the line.
    if (target.empty()) continue;
    areas.push_back({ParseAreaNumber(parts[0]), ParseAreaNumber(parts[1]),
                     ParseAreaNumber(parts[2]), ParseAreaNumber(parts[3]), std::string(target)});
  }
  return areas;
}

}  // namespace rure::online
