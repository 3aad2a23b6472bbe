// Builds the six dialog-language tables "Valdo_E.glc" ... from the text
// files of the data folder: de.txt (the German texts, the list of numbers)
// and one translation per language.
#pragma once

#include <array>
#include <ostream>
#include <string>

namespace rure::dialogbuild {

struct TranslationFile {
  char letter;           // dialog-language letter
  const char* fileName;  // in the texts folder
};

inline constexpr const char* kGermanFileName = "de.txt";
inline constexpr std::array<TranslationFile, 6> kTranslationFiles = {{
    {'E', "en.txt"},
    {'F', "fr.txt"},
    {'I', "it.txt"},
    {'S', "es.txt"},
    {'N', "nl.txt"},
    {'V', "sv.txt"},
}};

// The folder holding the text files: dataDir + "/texts", or dataDir itself
// when the files lie there directly.
std::string TextsFolder(const std::string& dataDir);

// Reads and checks every file first, then writes the six tables into
// outputDir (created when missing). Reports each table and every problem to
// log. Returns the number of failures: a file that does not read, a
// translation that does not check, a table that cannot be written. Nothing
// is written while any file has a problem.
int BuildDialogTables(const std::string& dataDir, const std::string& outputDir, std::ostream& log);

}  // namespace rure::dialogbuild
