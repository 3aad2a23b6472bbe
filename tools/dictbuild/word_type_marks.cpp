#include "tools/dictbuild/word_type_marks.h"

#include <utility>

#include "app/lookup/word_types.h"
#include "tools/dictbuild/bracket_split.h"

namespace rure::dictbuild {
namespace {

using lookup::WordType;

// Mark words of both sources. FreeDict spells its parts of speech out
// ("preposition"), trans-de-en abbreviates them ("prp"); the Latin FreeDict
// table uses the short forms too.
constexpr std::pair<std::string_view, WordType> kMarkWords[] = {
    {"v", lookup::kVerb},           {"vt", lookup::kVerb},
    {"vi", lookup::kVerb},          {"vr", lookup::kVerb},
    {"n", lookup::kNoun},           {"pn", lookup::kNoun},
    {"adj", lookup::kAdjective},    {"adv", lookup::kAdverb},
    {"Adverb", lookup::kAdverb},    {"pronominalAdverb", lookup::kAdverb},
    {"pron", lookup::kPronoun},     {"ppron", lookup::kPronoun},
    {"indefinitePronoun", lookup::kPronoun},
    {"demonstrativePronoun", lookup::kPronoun},
    {"personalPronoun", lookup::kPronoun},
    {"possessivePronoun", lookup::kPronoun},
    {"relativePronoun", lookup::kPronoun},
    {"interrogativePronoun", lookup::kPronoun},
    {"prp", lookup::kPreposition},  {"prep", lookup::kPreposition},
    {"preposition", lookup::kPreposition},
    {"postposition", lookup::kPreposition},
    {"conj", lookup::kConjunction}, {"conjunction", lookup::kConjunction},
    {"num", lookup::kNumeral},      {"numeral", lookup::kNumeral},
    {"art", lookup::kArticle},      {"article", lookup::kArticle},
    {"interj", lookup::kInterjection}, {"int", lookup::kInterjection},
    {"interjection", lookup::kInterjection},
    {"m", lookup::kNoun},           {"f", lookup::kNoun},
    {"pl", lookup::kNoun},
};

}  // namespace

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
  if (IsGenderMark(word)) return lookup::kNoun;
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
    if (type && !mark.wordType) mark.wordType = type;
    if (type && !IsGenderMark(part)) continue;  // shown as the word type instead
    if (!visible.empty()) visible += "; ";
    visible += part;
  }
  mark.visible = visible;
  return mark;
}

}  // namespace rure::dictbuild
