/*
 * Compares a translation with the German texts by number. Both files are first indexed into maps
 * from number to text. Each German text with content must then have a translation with the same
 * count of each placeholder and the same count of access keys. Lastly, every translated number
 * must exist among the German numbers. Problems come in German order, then in translation order.
 */
#include "tools/dialogbuild/translation_check.h"

#include <map>
#include <string_view>

namespace rure::dialogbuild {
namespace {

struct Mark {
  std::string_view name;  // as shown in a report
  std::string_view bytes;
};

// Each mark's bytes are two long; name is the form written in reports, and bytes is the form
// searched for in the texts.
constexpr Mark kPlaceholders[] = {
    {"&#", "&#"}, {"&$", "&$"}, {"&_", "&_"}, {"&\xC2\xA7", "&\xA7"}};

int Count(std::string_view text, std::string_view mark) {
  int count = 0;
  // Advancing by two after each hit counts non-overlapping marks: "&# Treffer in &# &#" gives 3.
  for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 2)) {
    ++count;
  }
  return count;
}

// "&" before a character that makes no placeholder marks an access key.
int AccessKeys(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    char next = text[i + 1];
    // "&&" and "& " are no keys, and the placeholder marks are counted by Count instead.
    if (next != '#' && next != '$' && next != '_' && next != '\xA7' && next != '&' && next != ' ') {
      ++count;
    }
    // The character after "&" is always skipped, so "&&a" counts no key and a trailing "&" is
    // ignored. Example: "&Filter &on" gives 2.
    ++i;
  }
  return count;
}

std::string Problem(int number, const std::string& what) {
  return "text " + std::to_string(number) + ": " + what;
}

}  // namespace

std::vector<std::string> CheckTranslation(const dialog_texts::DialogTextFile& german,
                                          const dialog_texts::DialogTextFile& translation) {
  std::vector<std::string> problems;
  // The maps point into the arguments' vectors; when a number repeats, the last text wins.
  std::map<int, const std::string*> translated;
  for (const dialog_texts::DialogText& text : translation.texts)
    translated[text.number] = &text.text;
  std::map<int, const std::string*> originals;
  for (const dialog_texts::DialogText& text : german.texts) originals[text.number] = &text.text;

  for (const dialog_texts::DialogText& original : german.texts) {
    // Such a text may still be translated, as text 12 is, because the unknown-number check looks
    // at all German numbers.
    if (original.text.empty()) continue;  // no German default: optional
    auto found = translated.find(original.number);
    if (found == translated.end()) {
      problems.push_back(Problem(original.number, "missing"));
      continue;
    }
    const std::string& text = *found->second;
    for (const Mark& mark : kPlaceholders) {
      int expected = Count(original.text, mark.bytes);
      int actual = Count(text, mark.bytes);
      if (expected != actual) {
        problems.push_back(Problem(original.number, std::to_string(expected) + " \"" +
                                                        std::string(mark.name) + "\" in German, " +
                                                        std::to_string(actual) + " here"));
      }
    }
    int expectedKeys = AccessKeys(original.text);
    int actualKeys = AccessKeys(text);
    if (expectedKeys != actualKeys) {
      problems.push_back(Problem(original.number, std::to_string(expectedKeys) +
                                                      " access keys in German, " +
                                                      std::to_string(actualKeys) + " here"));
    }
  }
  for (const dialog_texts::DialogText& text : translation.texts) {
    if (originals.count(text.number) == 0) {
      problems.push_back(Problem(text.number, "is no text number of the program"));
    }
  }
  return problems;
}

}  // namespace rure::dialogbuild
