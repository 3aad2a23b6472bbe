/*
 * Builds and registers every dictionary in the catalog whose source is installed. For each entry,
 * InstallDictionaries picks the available source and skips the build when the table's stamp file
 * shows it is current. Otherwise it clears the old files, runs BuildDictionary and writes a new
 * stamp. A success or a kept table ends in RegisterDictionary. A failure removes the files and the
 * section key.
 */
#include "tools/dictbuild/install.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/dictbuild/build_report.h"
#include "tools/dictbuild/dictionary_build.h"
#include "tools/dictbuild/key_tags.h"
#include "tools/dictbuild/table_encryption.h"

namespace rure::dictbuild {
namespace {

namespace fs = std::filesystem;

std::string SectionKey(const CatalogEntry& entry) {
  return std::string(kSettingsKey) + "\\" + entry.section;
}

// Replaces the table's extension, so ".../DEUENG.DBF" gives ".../DEUENG.built".
std::string StampPath(const std::string& tablePath) {
  return fs::path(tablePath).replace_extension(".built").string();
}

// What the stamp records besides its time: the steps the engine could do.
std::string StampText(const CatalogSource& source, bool encrypted) {
  std::ostringstream text;
  // For an encrypted build from "/usr/share/trans/de-en" this gives "source
  // /usr/share/trans/de-en\nencrypted 1\n".
  text << "source " << source.input << "\nencrypted " << (encrypted ? 1 : 0) << "\n";
  return text.str();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text comparison at the end also fails when the stamp names another source, so switching
// between the trans file and the FreeDict fallback forces a rebuild.
bool UpToDate(const std::string& tablePath, const CatalogSource& source) {
  const std::string stamp = StampPath(tablePath);
  std::error_code error;
  // The error_code overloads keep a missing or unreadable file from throwing, and any such error
  // counts as out of date.
  if (!fs::exists(tablePath, error) || !fs::exists(stamp, error)) return false;
  const auto stampTime = fs::last_write_time(stamp, error);
  if (error) return false;
  std::vector<std::string> inputs = {source.input};
  // A FreeDict table also depends on its dictd text file, so both inputs are compared with the
  // stamp.
  if (source.kind == SourceKind::kFreedict) inputs.push_back(DictdTextPath(source.input));
  for (const std::string& input : inputs) {
    const auto inputTime = fs::last_write_time(input, error);
    if (error || inputTime > stampTime) return false;
  }
  // A table built before the engine could encrypt is built again.
  return ReadAll(stamp) == StampText(source, true);
}

void RemoveTableFiles(const std::string& tablePath) {
  // Removal errors are ignored, including those for files that are not there.
  std::error_code ignored;
  fs::remove(StampPath(tablePath), ignored);
  fs::remove(tablePath, ignored);
  RemoveKeyTags(tablePath);
}

}  // namespace

void RegisterDictionary(platform::RegistryStore& registry, const CatalogEntry& entry,
                        const std::string& tablePath) {
  const std::string key = SectionKey(entry);
  registry.WriteText(key, "Dictionary", tablePath);
  registry.WriteText(key, "TextM", kMotherLanguageName);
  registry.WriteText(key, "TextF", entry.textForeign);
  // The Debian package the table comes from: the about box credits it with
  // the licences of its copyright file.
  if (const CatalogSource* source = AvailableSource(entry)) {
    // A trans package is named after the file name and a FreeDict one after the index's stem. For
    // example "de-en" gives "trans-de-en" and "freedict-lat-deu.index" gives
    // "dict-freedict-lat-deu".
    const std::string package =
        source->kind == SourceKind::kTrans
            ? std::string("trans-") + fs::path(source->input).filename().string()
            : "dict-" + fs::path(source->input).stem().string();
    registry.WriteText(key, "Package", package);
  }
}

int InstallDictionaries(const InstallOptions& options, platform::RegistryStore& registry,
                        std::ostream& log) {
  int failures = 0;
  registry.CreateKey(kSettingsKey);
  if (!options.programDir.empty()) registry.WriteText(kSettingsKey, "Program", options.programDir);

  for (const CatalogEntry& entry : Catalog(options.shareDir)) {
    const std::string directory = (fs::path(options.dataDir) / entry.section).string();
    const std::string tablePath = (fs::path(directory) / entry.tableFile).string();
    const CatalogSource* source = AvailableSource(entry);
    if (!source) {
      // A table built earlier stays usable when its package is removed.
      if (fs::exists(tablePath)) {
        RegisterDictionary(registry, entry, tablePath);
        log << entry.section << ": source not installed; keeping " << tablePath << "\n";
      } else {
        log << entry.section << ": source not installed, skipped\n";
      }
      continue;
    }
    // Setting force skips the stamp check, so every available source is rebuilt.
    if (!options.force && UpToDate(tablePath, *source)) {
      RegisterDictionary(registry, entry, tablePath);
      log << entry.section << ": " << tablePath << " is up to date\n";
      continue;
    }

    log << entry.section << ": building " << tablePath << " from " << source->input << "\n";
    std::error_code error;
    // A failure here is left to surface when the build writes the table, and the build then counts
    // as failed.
    fs::create_directories(directory, error);
    // The stamp goes together with the old table, so an interrupted build is never taken as up to
    // date.
    RemoveTableFiles(tablePath);
    BuildRequest request;
    request.kind = source->kind;
    request.input = source->input;
    request.tablePath = tablePath;
    request.languages = {kMotherLanguageName, entry.textForeign};
    request.headwords = entry.headwords;
    const auto started = std::chrono::steady_clock::now();
    const BuildResult result = BuildDictionary(request, TerminalProgress(log));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    PrintBuildReport(result, seconds, log);
    if (!result.error.empty()) {
      ++failures;
      RemoveTableFiles(tablePath);
      // Deleting the section key keeps the registry from pointing at a table that no longer
      // exists.
      registry.DeleteKey(SectionKey(entry));
      continue;
    }
    // The stamp is written after the build, so its time is later than that of the inputs it was
    // built from.
    std::ofstream(StampPath(tablePath), std::ios::binary)
        << StampText(*source, result.encrypted);
    RegisterDictionary(registry, entry, tablePath);
  }
  return failures;
}

}  // namespace rure::dictbuild
