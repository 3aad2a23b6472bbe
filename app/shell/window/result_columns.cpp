/*
 * Splits the result list's width among the headword, translations and word-type columns.
 */
#include "app/shell/window/result_columns.h"

namespace rure::shell {

namespace {
constexpr int kWordTypeExtra = 5;
}

ResultColumnWidths StartupColumnWidths(int listWidth, int wordTypeMeasure) {
  const int third = (listWidth - wordTypeMeasure) / 3;
  // e.g. width 560 and measure 80: (560 - 80) / 3 is 160, giving 160, 320 and 85.
  return {third, 2 * third, wordTypeMeasure + kWordTypeExtra};
}

ResultColumnWidths LayoutColumnWidths(int listWidth, int wordTypeMeasure) {
  // Integer division drops an odd pixel: (561 - 80) / 2 gives 240 each.
  const int half = (listWidth - wordTypeMeasure) / 2;
  return {half, half, wordTypeMeasure + kWordTypeExtra};
}

}  // namespace rure::shell
