// Articles of the FreeDict databases, plain text made from their TEI
// sources:
//
//   Haus /haʊ̯s/ <n, neut>                        headword, pronunciations,
//   1. maison 2.                                   part of speech; numbered
//   zu einem bestimmten Zweck erbautes Gebäude     senses, each a line of
//   2. chambre                                     translations followed by
//   gesetzgebende Körperschaft der Volksvertretung explanations
//
// An article with one sense has its translations unnumbered on the second
// line. Latin headwords carry their other forms in parentheses:
// "puella /pʊˈɛlla/ (puellae /pʊˈɛllaɪ/ <gen>) <n, sg, f>".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/dictbuild/source_entry.h"

namespace rure::dictbuild {

// Which language the headword is in: German (language 1) in the German-X
// databases, the foreign language in the Latin-German one.
enum class HeadwordSide { kMother, kForeign };

struct FreedictHeadword {
  std::string word;                // without pronunciation and notes
  std::vector<std::string> forms;  // further forms in parentheses (Latin)
  std::vector<std::string> marks;  // the words of the part-of-speech note
};
FreedictHeadword ReadFreedictHeadword(std::string_view line);

// The translation lines of an article, each split into its alternatives.
std::vector<std::vector<std::string>> ReadFreedictSenses(std::string_view article);

// One entry per headword and translation. Latin headwords show their forms
// after "/" and their gender after a comma ("puella/puellae, f"), German
// ones their gender in parentheses ("Haus (n)").
SourceEntries ParseFreedictArticle(std::string_view article, HeadwordSide side);

}  // namespace rure::dictbuild
