/*
 * Parses the compiled-in German text file once, on the first call of any of the three lookups, and
 * indexes its texts by number. GermanTextFile, GermanText and IsKnownTextNumber all read that one
 * static table, so no setup call is needed before them.
 */
#include "app/shell/texts/german_texts.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace rure::shell {

// The bytes of data/texts/de.txt, generated at build time.
extern const char kGermanTextFile[];
extern const size_t kGermanTextFileSize;

namespace {

// Keeps the parsed file and its number index together so both are built in one initialisation.
struct GermanTable {
  dialog_texts::DialogTextFile file;
  std::unordered_map<int, std::string_view> byNumber;
};

const GermanTable& Table() {
  // A function-local static is initialised once, on the first call, and the language makes that
  // initialisation thread-safe.
  static const GermanTable table = [] {
    GermanTable made;
    made.file =
        dialog_texts::ParseDialogTextFile(std::string_view(kGermanTextFile, kGermanTextFileSize));
    // emplace does not overwrite, so for a number listed twice only its first text is indexed.
    for (const dialog_texts::DialogText& text : made.file.texts)
      made.byNumber.emplace(text.number, text.text);
    return made;
  }();
  return table;
}

}  // namespace

const dialog_texts::DialogTextFile& GermanTextFile() { return Table().file; }

std::string_view GermanText(int number) {
  const auto& byNumber = Table().byNumber;
  auto found = byNumber.find(number);
  // An unknown number gives an empty view rather than an error.
  return found == byNumber.end() ? std::string_view() : found->second;
}

bool IsKnownTextNumber(int number) { return Table().byNumber.count(number) != 0; }

}  // namespace rure::shell
