// Date pictures: the named date formats and the century setting. A picture
// is made of the letters C (century digit), Y (year digit), M (month) and
// D (day) and separators; the century setting decides whether the year
// shows two digits (YY) or four (CCYY).
#pragma once

#include <string>

namespace qm {

constexpr size_t kMaxPictureLength = 12;  // the task keeps 13 bytes with the zero

// The two-digit-year picture of a date format given by name ("GERMAN") or
// as a picture ("DD.MM.YYYY", "dd/mm/ccyy"); empty when the text is
// neither. Names and letters are taken case-insensitively; any run of
// year letters becomes YY.
std::string BasePicture(const std::string& format);

// The picture shown with the century setting on (CCYY) or off (YY).
std::string WithCentury(const std::string& basePicture, bool century);

}  // namespace qm
