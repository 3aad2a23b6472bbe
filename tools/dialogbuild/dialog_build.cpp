/*
 * Turns the German text file and six translation text files into dialog tables in two passes. The
 * first pass reads de.txt and then each translation from the folder TextsFolder picks, and logs
 * every read or check problem. If any problem occurred, it stops before anything is written. The
 * second pass creates the output folder and writes one table per translation through
 * WriteDialogTable. The failure count is the return value, so 0 means all six tables were written.
 */
#include "tools/dialogbuild/dialog_build.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "formats/dialog_texts/dialog_language.h"
#include "formats/dialog_texts/dialog_text_file.h"
#include "tools/dialogbuild/dialog_table_writer.h"
#include "tools/dialogbuild/translation_check.h"

namespace rure::dialogbuild {
namespace {

namespace fs = std::filesystem;

bool ReadTextFile(const fs::path& path, dialog_texts::DialogTextFile* file, std::ostream& log) {
  // Read in binary so that line ends and code-page bytes reach the parser unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log << path.string() << ": cannot be read\n";
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  *file = dialog_texts::ParseDialogTextFile(content.str());
  if (!file->error.empty()) {
    log << path.string() << ": " << file->error << "\n";
    return false;
  }
  return true;
}

}  // namespace

std::string TextsFolder(const std::string& dataDir) {
  const fs::path nested = fs::path(dataDir) / "texts";
  std::error_code error;
  // The error_code form keeps a missing or unreadable folder from throwing; such a folder then
  // counts as no nested folder.
  return fs::is_regular_file(nested / kGermanFileName, error) ? nested.string() : dataDir;
}

int BuildDialogTables(const std::string& dataDir, const std::string& outputDir, std::ostream& log) {
  const fs::path folder = TextsFolder(dataDir);
  dialog_texts::DialogTextFile german;
  // Without the German file nothing can be checked, so this failure alone returns 1 at once.
  if (!ReadTextFile(folder / kGermanFileName, &german, log)) return 1;

  int failures = 0;
  // Sized to the file list so that index i stays paired with kTranslationFiles[i], even when one
  // of the files fails to read.
  std::vector<dialog_texts::DialogTextFile> translations(kTranslationFiles.size());
  for (size_t i = 0; i < kTranslationFiles.size(); ++i) {
    const fs::path path = folder / kTranslationFiles[i].fileName;
    if (!ReadTextFile(path, &translations[i], log)) {
      ++failures;
      continue;
    }
    for (const std::string& problem : CheckTranslation(german, translations[i])) {
      log << path.string() << ": " << problem << "\n";
      ++failures;
    }
  }
  if (failures > 0) return failures;

  std::error_code error;
  // An error here is not reported on its own; it shows up as failed table writes below.
  fs::create_directories(outputDir, error);
  for (size_t i = 0; i < kTranslationFiles.size(); ++i) {
    const char letter = kTranslationFiles[i].letter;
    const std::string table =
        (fs::path(outputDir) / dialog_texts::DialogTableFileName(std::string(1, letter))).string();
    const std::string failure = WriteDialogTable(table, letter, translations[i].texts);
    if (failure.empty()) {
      log << table << ": " << translations[i].texts.size() << " texts\n";
    } else {
      log << table << ": " << failure << "\n";
      ++failures;
    }
  }
  return failures;
}

}  // namespace rure::dialogbuild
