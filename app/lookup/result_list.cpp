/*
 * Joins the three columns of a result row with "|" and takes one column back out.
 */
#include "app/lookup/result_list.h"

namespace rure::lookup {

std::string ResultRowText(std::string_view headword, std::string_view translations,
                          std::string_view wordTypeName) {
  std::string text(headword);
  text += '|';
  text += translations;
  text += '|';
  text += wordTypeName;
  return text;
}

std::string ResultColumn(std::string_view rowText, int column) {
  // Drops one "|"-ended column per step, so column 1 of "a|b|c" gives "b".
  for (int i = 0; i < column; ++i) {
    size_t bar = rowText.find('|');
    if (bar == std::string_view::npos) return {};
    rowText.remove_prefix(bar + 1);
  }
  // When no "|" follows, npos makes substr take the rest, so the last column needs no trailing
  // bar.
  return std::string(rowText.substr(0, rowText.find('|')));
}

}  // namespace rure::lookup
