/*
 * Turns a FreeDict article, whose first line holds the headword, into source entries that pair the
 * headword with each translation. ReadFreedictHeadword splits that line into the word, its forms
 * in parentheses and its part-of-speech marks. ReadFreedictSenses tells translation lines from
 * explanations and splits them into alternatives. ParseFreedictArticle derives the word type and
 * the shown headword from the marks, and puts the headword on the side that HeadwordSide names.
 */
#include "tools/dictbuild/freedict_parser.h"

#include <optional>

#include "formats/dictionary/word_type.h"
#include "tools/dictbuild/bracket_split.h"
#include "tools/dictbuild/word_type_marks.h"

namespace rure::dictbuild {
namespace {

// Splits on newlines and drops a trailing carriage return. Because the loop also runs when start
// equals the size, "a\nb\n" gives "a", "b" and "", and an empty text gives one empty line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Text without its "/.../" pronunciations and "<...>" notes.
std::string WithoutPronunciationsAndNotes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An opener without its closer is kept as an ordinary character.
    if (c == '/' || c == '<') {
      const size_t end = text.find(c == '/' ? '/' : '>', i + 1);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out.push_back(c);
  }
  return TidySpaces(out);
}

// The number a sense line begins with ("3. ..."), when it is one.
std::optional<int> SenseNumber(std::string_view line) {
  size_t i = 0;
  int number = 0;
  // At most four digits are read, so "12345. x" is no sense line. A leading blank, as in " 3.",
  // also rules the line out.
  while (i < line.size() && i < 4 && line[i] >= '0' && line[i] <= '9') {
    number = number * 10 + (line[i] - '0');
    ++i;
  }
  // The digits must be followed by ". ", so a bare "2." at the end of a line does not count.
  if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ') return std::nullopt;
  return number;
}

// A translation line without its sense number and without the number of a
// following explanation that the conversion left at its end ("maison 2.").
std::vector<std::string> ReadTranslationLine(std::string_view line) {
  // Example: "1. maison 2." loses "1. " here. Its last word "2." then gets a blank appended so
  // SenseNumber accepts it, and the line is cut to "maison".
  if (SenseNumber(line)) line.remove_prefix(line.find(". ") + 2);
  const size_t lastBlank = line.rfind(' ');
  if (lastBlank != std::string_view::npos && SenseNumber(std::string(line.substr(lastBlank + 1)) + " ")) {
    line = line.substr(0, lastBlank);
  }
  std::vector<std::string> alternatives;
  // Alternatives are split at commas and at semicolons outside brackets, so "de, het; 't" gives
  // three.
  for (const std::string& part : SplitOutsideBrackets(line, ",")) {
    for (const std::string& piece : SplitOutsideBrackets(part, ";")) {
      std::string text = TidySpaces(piece);
      if (!text.empty()) alternatives.push_back(std::move(text));
    }
  }
  return alternatives;
}

// Turns fem, masc and neut into f, m and n, drops any mark that IsGenderMark rejects, joins the
// genders with commas and puts "pl" last. The marks {"n", "pl", "n"} give "n pl", because the
// first "n" is skipped as the noun mark.
std::string GenderOf(const std::vector<std::string>& marks) {
  std::string gender;
  bool plural = false;
  for (size_t i = 0; i < marks.size(); ++i) {
    std::string mark = marks[i];
    if (mark == "fem") mark = "f";
    if (mark == "masc") mark = "m";
    if (mark == "neut") mark = "n";
    if (mark == "pl") {
      plural = true;
      continue;
    }
    // A leading "n" names the noun, not the neuter gender.
    if (i == 0 && mark == "n") continue;
    if (!IsGenderMark(mark)) continue;
    for (char& c : mark) {
      if (c == '/') c = ',';  // "/" would read as an alternative form
    }
    if (!gender.empty()) gender += ",";
    gender += mark;
  }
  if (plural) gender += gender.empty() ? "pl" : " pl";
  return gender;
}

// The first mark that WordTypeOfMark knows decides. Without one, a headword with a blank counts as
// a phrase ("ab die Post") and any other gets no assignment.
int WordTypeOf(const FreedictHeadword& headword) {
  for (const std::string& mark : headword.marks) {
    if (const auto type = WordTypeOfMark(mark)) return *type;
  }
  return headword.word.find(' ') != std::string::npos ? dictionary::kPhrase
                                                      : dictionary::kNoAssignment;
}

// Foreign headwords join their forms with "/" and add the gender only for nouns ("puella/puellae,
// f"). German ones put forms and gender in parentheses whatever the word type ("Abk. (f)").
std::string DisplayHeadword(const FreedictHeadword& headword, HeadwordSide side, int wordType) {
  const std::string gender = GenderOf(headword.marks);
  if (side == HeadwordSide::kForeign) {
    std::string text = headword.word;
    for (const std::string& form : headword.forms) text += "/" + form;
    if (!gender.empty() && wordType == dictionary::kNoun) text += ", " + gender;
    return text;
  }
  std::string text = headword.word;
  if (!headword.forms.empty()) {
    text += " (";
    for (size_t i = 0; i < headword.forms.size(); ++i) text += (i ? ", " : "") + headword.forms[i];
    text += ")";
  }
  if (!gender.empty()) text += " (" + gender + ")";
  return text;
}

}  // namespace

FreedictHeadword ReadFreedictHeadword(std::string_view line) {
  FreedictHeadword headword;
  // The part-of-speech note is the last "<...>" outside parentheses.
  int depth = 0;
  size_t noteStart = std::string_view::npos, noteEnd = std::string_view::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '(') ++depth;
    if (line[i] == ')' && depth > 0) --depth;
    if (line[i] == '<' && depth == 0) {
      const size_t end = line.find('>', i);
      if (end == std::string_view::npos) break;
      noteStart = i;
      noteEnd = end;
      i = end;
    }
  }
  std::string rest(line);
  if (noteStart != std::string_view::npos) {
    for (const std::string& mark :
         SplitOutsideBrackets(line.substr(noteStart + 1, noteEnd - noteStart - 1), ",")) {
      if (!mark.empty()) headword.marks.push_back(mark);
    }
    rest = std::string(line.substr(0, noteStart)) + std::string(line.substr(noteEnd + 1));
  }
  // The headword ends where its first pronunciation begins; without one, at
  // its forms in parentheses.
  size_t wordEnd = rest.find(" /");
  // A pronunciation is looked for first, so the "(en)" inside "/bˈak (en)ˈɒfɪs(de)/" is not
  // mistaken for forms.
  if (wordEnd == std::string::npos) wordEnd = rest.find(" (");
  if (wordEnd == std::string::npos) wordEnd = rest.size();
  headword.word = TidySpaces(rest.substr(0, wordEnd));
  const std::string tail = WithoutPronunciationsAndNotes(std::string_view(rest).substr(wordEnd));
  // Forms are read only when what is left, once pronunciations and notes are gone, lies wholly in
  // parentheses.
  if (tail.size() >= 2 && tail.front() == '(' && tail.back() == ')') {
    for (const std::string& form :
         SplitOutsideBrackets(std::string_view(tail).substr(1, tail.size() - 2), ",")) {
      if (!form.empty()) headword.forms.push_back(form);
    }
  }
  return headword;
}

std::vector<std::vector<std::string>> ReadFreedictSenses(std::string_view article) {
  const std::vector<std::string_view> lines = Lines(article);
  std::vector<std::vector<std::string>> senses;
  if (lines.size() < 2) return senses;
  // Without "1." on the second line the article has one sense, and every later line is an
  // explanation even when it is numbered.
  if (SenseNumber(lines[1]) != 1) {
    senses.push_back(ReadTranslationLine(lines[1]));
    return senses;
  }
  // Numbered senses count up from 1; a line with another number belongs to
  // an explanation.
  int next = 1;
  for (size_t i = 1; i < lines.size(); ++i) {
    // Only the awaited number counts, so "5." while 2 is expected is passed over, as are
    // unnumbered explanation lines.
    if (SenseNumber(lines[i]) == next) {
      senses.push_back(ReadTranslationLine(lines[i]));
      ++next;
    }
  }
  return senses;
}

SourceEntries ParseFreedictArticle(std::string_view article, HeadwordSide side) {
  SourceEntries entries;
  const size_t firstBreak = article.find('\n');
  // With no line break the whole article is read as the headword line, and a headword line without
  // a word yields no entries.
  const FreedictHeadword headword = ReadFreedictHeadword(article.substr(0, firstBreak));
  if (headword.word.empty()) return entries;
  const int wordType = WordTypeOf(headword);
  const std::string shown = DisplayHeadword(headword, side, wordType);
  for (const auto& sense : ReadFreedictSenses(article)) {
    for (const std::string& translation : sense) {
      // The German text always goes first: the headword on the mother side, or the translation
      // when the headword is the foreign one.
      if (side == HeadwordSide::kMother) {
        entries.push_back({shown, translation, wordType});
      } else {
        entries.push_back({translation, shown, wordType});
      }
    }
  }
  return entries;
}

}  // namespace rure::dictbuild
