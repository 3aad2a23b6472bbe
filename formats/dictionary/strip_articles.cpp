/*
 * Strips leading articles from upper-cased text by trying each listed prefix once in a fixed
 * order, then the infinitive mark.
 */
#include "formats/dictionary/strip_articles.h"

#include <array>

namespace rure::dictionary {
namespace {

// The order matters: each word is tried once, after the ones before it.
constexpr std::array<std::string_view, 31> kArticles = {
    "EIN ", "EINE ", "EINEM ", "EINEN ", "EINER ", "DEM ", "DEN ", "DER ",
    "DIE ", "DAS ", "A ",     "AN ",    "THE ",   "UN ",  "UNA ", "UNE ",
    "UNO ", "LA ",  "LE ",    "L'",     "LES ",   "IL ",  "LO ",  "I ",
    "GLI ", "EL ",  "LAS ",   "LOS ",   "SICH ",  "SE ",  "S'",
};
constexpr std::string_view kInfinitiveMark = "TO ";

// Removes at most one occurrence and only at the start; a missing prefix leaves the text
// unchanged.
void RemovePrefix(std::string& text, std::string_view word) {
  if (text.starts_with(word)) text.erase(0, word.size());
}

}  // namespace

std::string StripArticles(std::string_view text, int mode) {
  std::string out(text);
  if (mode == 0) {
    for (std::string_view article : kArticles) RemovePrefix(out, article);
  }
  // Because this runs after the articles, "THE TO GO" becomes "GO" but "TO THE END" keeps "THE ".
  if (mode == 0 || mode == 1) RemovePrefix(out, kInfinitiveMark);
  return out;
}

}  // namespace rure::dictionary
