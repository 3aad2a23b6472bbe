/*
 * Turns a named date format or a picture into its two-digit-year base picture, and widens the year
 * to CCYY when the century setting is on. BasePicture uppercases the text, tries the names as
 * whole words, and otherwise lets NormalisePicture check the letters and collapse the year run. An
 * empty string marks rejection throughout, and a picture whose century form would exceed
 * kMaxPictureLength is rejected too.
 */
#include "engine/date_picture.h"

#include <cctype>
#include <utility>

#include "platform/ascii_case.h"

namespace qm {
namespace {

// Matched only as whole names after uppercasing; several names share one picture, and these skip
// the length check.
const std::pair<const char*, const char*> kNamedFormats[] = {
    {"AMERICAN", "MM/DD/YY"}, {"ANSI", "YY.MM.DD"},    {"BRITISH", "DD/MM/YY"},
    {"FRENCH", "DD/MM/YY"},   {"GERMAN", "DD.MM.YY"},  {"ITALIAN", "DD-MM-YY"},
    {"JAPAN", "YY/MM/DD"},    {"SPANISH", "DD/MM/YY"}, {"USA", "MM-DD-YY"},
};

// C counts as a year letter, so "DD.MM.CCYY" and "DD.MM.YYYY" both collapse to "DD.MM.YY".
bool IsYearLetter(char c) { return c == 'Y' || c == 'C'; }

// Collapses the year run to YY and checks that only picture letters and
// separators occur and that day, month and year are all there.
std::string NormalisePicture(const std::string& upper) {
  std::string base;
  bool day = false, month = false, year = false;
  for (size_t i = 0; i < upper.size(); ++i) {
    char c = upper[i];
    if (IsYearLetter(c)) {
      // A second year run, as in "YY/MM/YY", rejects the picture.
      if (year) return {};
      while (i + 1 < upper.size() && IsYearLetter(upper[i + 1])) ++i;
      base += "YY";
      year = true;
      continue;
    }
    if (c == 'D') day = true;
    else if (c == 'M') month = true;
    else if (std::isalnum(static_cast<unsigned char>(c)) || !std::isprint(static_cast<unsigned char>(c)))
      return {};
    base += c;
  }
  if (!day || !month || !year) return {};
  return base;
}

}  // namespace

std::string BasePicture(const std::string& format) {
  std::string upper = platform::AsciiUppered(format);
  for (const auto& [name, picture] : kNamedFormats) {
    if (upper == name) return picture;
  }
  std::string base = NormalisePicture(upper);
  // "DD.MM.YY" widens to "DD.MM.CCYY", 10 characters, within the limit; an empty base stays empty
  // and is returned as it is.
  if (WithCentury(base, true).size() > kMaxPictureLength) return {};
  return base;
}

std::string WithCentury(const std::string& basePicture, bool century) {
  if (!century) return basePicture;
  std::string picture = basePicture;
  auto year = picture.find("YY");
  // Only the first YY is replaced; a normalised picture has exactly one.
  if (year != std::string::npos) picture.replace(year, 2, "CCYY");
  return picture;
}

}  // namespace qm
