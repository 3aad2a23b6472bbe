/*
 * Parses one line of the trans format, "mother senses :: foreign senses". Senses are split on " |
 * " outside brackets and paired by position. Within a pair, the ";" alternatives are crossed, so
 * "a; b :: x; y" gives four entries. ReadTransAlternative turns an alternative into display text:
 * a {} mark may give a word type and a visible note, and <> parts are dropped. The word type comes
 * from the mother side's mark, else the foreign side's, else phrase or no assignment by word
 * count.
 */
#include "tools/dictbuild/trans_parser.h"

#include "formats/dictionary/word_type.h"
#include "tools/dictbuild/bracket_split.h"
#include "tools/dictbuild/word_type_marks.h"

namespace rure::dictbuild {
namespace {

// The alternative without notes of any kind: tells a phrase from a word.
bool HoldsSeveralWords(std::string_view text) {
  // Brackets of all four kinds are skipped with their content, so "Bank (f)" is one word and "ein
  // Haus bauen" is several; an unmatched closer does not drive depth below zero.
  int depth = 0;
  bool seenWord = false, gap = false;
  for (char c : text) {
    if (c == '(' || c == '[' || c == '{' || c == '<') { ++depth; continue; }
    if (c == ')' || c == ']' || c == '}' || c == '>') { if (depth > 0) --depth; continue; }
    if (depth > 0) continue;
    if (c == ' ') {
      // A gap counts only after a word, so leading blanks do not make a phrase.
      gap = seenWord;
    } else {
      if (gap) return true;
      seenWord = true;
    }
  }
  return false;
}

int WordTypeOfPair(const MarkedText& mother, const MarkedText& foreign,
                   std::string_view motherSource) {
  if (mother.wordType) return *mother.wordType;
  if (foreign.wordType) return *foreign.wordType;
  // Uses the raw alternative; its marks sit inside brackets and are skipped.
  return HoldsSeveralWords(motherSource) ? dictionary::kPhrase : dictionary::kNoAssignment;
}

}  // namespace

MarkedText ReadTransAlternative(std::string_view alternative) {
  MarkedText result;
  std::string out;
  size_t i = 0;
  while (i < alternative.size()) {
    const char c = alternative[i];
    // {} and <> parts are removed; only a {} mark can put text back, as " (visible)".
    if (c == '{' || c == '<') {
      const char close = c == '{' ? '}' : '>';
      const size_t end = alternative.find(close, i + 1);
      // For example, "Haus {n" keeps "{n" as plain text.
      if (end == std::string_view::npos) {  // unclosed: keep the rest as text
        out.append(alternative.substr(i));
        break;
      }
      if (c == '{') {
        const BraceMark mark = ReadBraceMark(alternative.substr(i + 1, end - i - 1));
        // When several marks give a word type, the first one wins.
        if (mark.wordType && !result.wordType) result.wordType = mark.wordType;
        if (!mark.visible.empty()) out += " (" + mark.visible + ")";
      }
      i = end + 1;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  result.text = TidySpaces(out);
  return result;
}

TransLine ParseTransLine(std::string_view line) {
  TransLine result;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty() || line.front() == '#') {
    result.comment = true;
    return result;
  }
  // The separator includes its blanks; the foreign side starts 4 characters after it.
  const size_t sides = line.find(" :: ");
  if (sides == std::string_view::npos) {
    result.malformed = true;
    return result;
  }
  const auto motherSenses = SplitOutsideBrackets(line.substr(0, sides), " | ");
  const auto foreignSenses = SplitOutsideBrackets(line.substr(sides + 4), " | ");
  // A line whose sides have different sense counts gives no entries at all.
  if (motherSenses.size() != foreignSenses.size()) {
    result.malformed = true;
    return result;
  }
  for (size_t s = 0; s < motherSenses.size(); ++s) {
    const auto motherAlternatives = SplitOutsideBrackets(motherSenses[s], ";");
    const auto foreignAlternatives = SplitOutsideBrackets(foreignSenses[s], ";");
    for (const std::string& motherSource : motherAlternatives) {
      const MarkedText mother = ReadTransAlternative(motherSource);
      // An alternative that is empty after its marks are removed pairs with nothing.
      if (mother.text.empty()) continue;
      for (const std::string& foreignSource : foreignAlternatives) {
        const MarkedText foreign = ReadTransAlternative(foreignSource);
        if (foreign.text.empty()) continue;
        result.entries.push_back(
            {mother.text, foreign.text, WordTypeOfPair(mother, foreign, motherSource)});
      }
    }
  }
  return result;
}

}  // namespace rure::dictbuild
