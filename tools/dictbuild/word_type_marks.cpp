/*
 * Maps the marks of the dictionary sources to word types. IsGenderMark recognises gender and
 * number marks. WordTypeOfMark tries those first, then does an exact, case-sensitive lookup in a
 * fixed table, so "Adverb" matches but "adverb" does not. ReadBraceMark splits a brace's content
 * at ";", keeps the first word type any part names, and collects the parts that stay visible.
 */
#include "tools/dictbuild/word_type_marks.h"

#include <utility>

#include "formats/dictionary/word_type.h"
#include "tools/dictbuild/bracket_split.h"

namespace rure::dictbuild {
namespace {

using dictionary::WordType;

// Mark words of both sources. FreeDict spells its parts of speech out
// ("preposition"), trans-de-en abbreviates them ("prp"); the Latin FreeDict
// table uses the short forms too.
constexpr std::pair<std::string_view, WordType> kMarkWords[] = {
    {"v", dictionary::kVerb},           {"vt", dictionary::kVerb},
    {"vi", dictionary::kVerb},          {"vr", dictionary::kVerb},
    {"n", dictionary::kNoun},           {"pn", dictionary::kNoun},
    {"adj", dictionary::kAdjective},    {"adv", dictionary::kAdverb},
    {"Adverb", dictionary::kAdverb},    {"pronominalAdverb", dictionary::kAdverb},
    {"pron", dictionary::kPronoun},     {"ppron", dictionary::kPronoun},
    {"indefinitePronoun", dictionary::kPronoun},
    {"demonstrativePronoun", dictionary::kPronoun},
    {"personalPronoun", dictionary::kPronoun},
    {"possessivePronoun", dictionary::kPronoun},
    {"relativePronoun", dictionary::kPronoun},
    {"interrogativePronoun", dictionary::kPronoun},
    {"prp", dictionary::kPreposition},  {"prep", dictionary::kPreposition},
    {"preposition", dictionary::kPreposition},
    {"postposition", dictionary::kPreposition},
    {"conj", dictionary::kConjunction}, {"conjunction", dictionary::kConjunction},
    {"num", dictionary::kNumeral},      {"numeral", dictionary::kNumeral},
    {"art", dictionary::kArticle},      {"article", dictionary::kArticle},
    {"interj", dictionary::kInterjection}, {"int", dictionary::kInterjection},
    {"interjection", dictionary::kInterjection},
    {"m", dictionary::kNoun},           {"f", dictionary::kNoun},
    {"pl", dictionary::kNoun},
};

}  // namespace

// Letters must sit at even positions and joints at odd ones, and the size must be odd. "m,f"
// passes with size 3. "m," fails on its even size 2, and "mf" fails at position 1.
bool IsGenderMark(std::string_view word) {
  if (word == "pl") return true;
  if (word.empty()) return false;
  // "m", "f", "n" and their combinations "m,f", "n,m", "m/f".
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const bool letter = c == 'm' || c == 'f' || c == 'n';
    const bool joint = c == ',' || c == '/';
    if (i % 2 == 0 ? !letter : !joint) return false;
  }
  return word.size() % 2 == 1;
}

std::optional<int> WordTypeOfMark(std::string_view word) {
  // Gender marks are tested first, so combinations like "m,f" or "n/m" still give a noun although
  // kMarkWords does not list them.
  if (IsGenderMark(word)) return dictionary::kNoun;
  for (const auto& [mark, type] : kMarkWords) {
    if (mark == word) return type;
  }
  return std::nullopt;
}

BraceMark ReadBraceMark(std::string_view content) {
  BraceMark mark;
  std::string visible;
  for (const std::string& part : SplitOutsideBrackets(content, ";")) {
    if (part.empty()) continue;
    const std::optional<int> type = WordTypeOfMark(part);
    // Only the first part naming a type sets it. For "prp; +Dat." the type is kPreposition from
    // "prp", while "+Dat." names none and becomes the visible text.
    if (type && !mark.wordType) mark.wordType = type;
    // Gender marks name a type but are still shown, so "{m}" gives both kNoun and the visible text
    // "m".
    if (type && !IsGenderMark(part)) continue;  // shown as the word type instead
    if (!visible.empty()) visible += "; ";
    visible += part;
  }
  mark.visible = visible;
  return mark;
}

}  // namespace rure::dictbuild
