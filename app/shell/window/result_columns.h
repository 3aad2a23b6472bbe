// The widths of the result list's three columns: headword, translations,
// word type. The word-type column fits "Redewendung  " (two trailing
// blanks) in the list's font plus 5 pixels.
#pragma once

namespace rure::shell {

inline constexpr const char* kWordTypeMeasureText = "Redewendung  ";

struct ResultColumnWidths {
  int headword;
  int translations;
  int wordType;
};

// The widths set once at start-up: a third and two thirds of what the
// word-type column leaves.
ResultColumnWidths StartupColumnWidths(int listWidth, int wordTypeMeasure);

// The widths of every later layout pass: the first two columns share what
// the word-type measure leaves equally.
ResultColumnWidths LayoutColumnWidths(int listWidth, int wordTypeMeasure);

}  // namespace rure::shell
