/*
 * Turns the program's arguments into a CommandLine that selects help, a build or an install, along
 * with its settings. Help wins over everything else, and any error leaves the mode at its default
 * with a message set. A build is completed from the dictionary catalog: CatalogEntryForInput looks
 * up the input by file name, and its table file, foreign language name and headword side fill
 * whatever the arguments leave out. ProgramDirectory supplies the install default for the program
 * directory.
 */
#include "tools/dictbuild/command_line.h"

#include <filesystem>
#include <optional>

#include "tools/dictbuild/dictionary_catalog.h"

namespace rure::dictbuild {

// Shown for help; it names the options ParseCommandLine accepts in each mode.
const char* const kUsage =
    "Usage:\n"
    "  rure-dictbuild --source trans|freedict --input PATH --output DIR [--name NAME]\n"
    "                 [--language NAME] [--foreign-headwords]\n"
    "      Builds one dictionary table DIR/NAME (with its tags IWI1.NTX and IWI2.NTX\n"
    "      beside it) from a trans-de-en file or a FreeDict dictd index file\n"
    "      (X.index with X.dict.dz). NAME, the foreign language's display name and\n"
    "      whether headwords are in the foreign language (as in Latin-German) come\n"
    "      from the known Debian packages when the input is one of them.\n"
    "  rure-dictbuild install --data-dir DIR [--program-dir DIR] [--share-dir DIR] [--force]\n"
    "      Builds every dictionary whose Debian package is installed into DIR/<section>/,\n"
    "      unless it is up to date, and registers it in the registry store\n"
    "      ($RUREREDADED_REGISTRY, else $XDG_CONFIG_HOME/rureredaded/registry.reg).\n"
    "      --program-dir is written as the program's directory (default: the directory\n"
    "      of rure-dictbuild); --share-dir replaces /usr/share; --force rebuilds all.\n"
    "  rure-dictbuild --help\n"
    "Progress and the report (entries, shortened words, characters that Windows-1252\n"
    "lacks) go to standard error.\n";

namespace {

// The directory of the running executable, read from the Linux /proc/self/exe link; an empty
// string when the link cannot be read.
std::string ProgramDirectory() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

// The mode stays at its default, kHelp, so callers must check error before mode.
CommandLine Fail(std::string message) {
  CommandLine result;
  result.error = std::move(message);
  return result;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  for (const std::string& arg : args) {
    // Help is searched for before anything else, so "install --data-dir /d -h" shows help and even
    // wrong arguments around it are ignored.
    if (arg == "--help" || arg == "-h" || arg == "help") return result;
  }
  if (args.empty()) return Fail("nothing to do");

  // "install" counts only as the first argument; anywhere else it is an unknown argument.
  const bool install = args[0] == "install";
  std::optional<std::string> source, input, output, name, language, dataDir, programDir, shareDir;
  bool foreignHeadwords = false, force = false;
  for (size_t i = install ? 1 : 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value whatever it looks like: "--name --force" takes
    // "--force" as the name. It fails only when no argument follows.
    const auto value = [&](std::optional<std::string>& slot) {
      if (i + 1 >= args.size()) return false;
      slot = args[++i];
      return true;
    };
    bool ok = true;
    // Each option belongs to one mode, so "--force" in a build or "--input" in install is unknown;
    // a repeated option keeps its last value.
    if (!install && arg == "--source") ok = value(source);
    else if (!install && arg == "--input") ok = value(input);
    else if (!install && arg == "--output") ok = value(output);
    else if (!install && arg == "--name") ok = value(name);
    else if (!install && arg == "--language") ok = value(language);
    else if (!install && arg == "--foreign-headwords") foreignHeadwords = true;
    else if (install && arg == "--data-dir") ok = value(dataDir);
    else if (install && arg == "--program-dir") ok = value(programDir);
    else if (install && arg == "--share-dir") ok = value(shareDir);
    else if (install && arg == "--force") force = true;
    else return Fail("unknown argument '" + arg + "'");
    if (!ok) return Fail(arg + " needs a value");
  }

  if (install) {
    if (!dataDir) return Fail("install needs --data-dir");
    result.mode = Mode::kInstall;
    result.install.dataDir = *dataDir;
    result.install.programDir = programDir ? *programDir : ProgramDirectory();
    // Without --share-dir the InstallOptions default stays in place.
    if (shareDir) result.install.shareDir = *shareDir;
    result.install.force = force;
    return result;
  }

  if (!source || !input || !output) return Fail("a build needs --source, --input and --output");
  BuildRequest& build = result.build;
  if (*source == "trans") build.kind = SourceKind::kTrans;
  else if (*source == "freedict") build.kind = SourceKind::kFreedict;
  else return Fail("--source must be trans or freedict, not '" + *source + "'");
  build.input = *input;
  const std::optional<CatalogEntry> known = CatalogEntryForInput(*input);
  // Uses --name, else the catalog's table file, else a fixed name; a name without extension gets
  // ".DBF", so "mine" with output "o" becomes "o/mine.DBF".
  std::string tableName = name ? *name : known ? known->tableFile : "DICTIONARY.DBF";
  if (std::filesystem::path(tableName).extension().empty()) tableName += ".DBF";
  build.tablePath = (std::filesystem::path(*output) / tableName).string();
  build.languages.mother = kMotherLanguageName;
  // Same precedence: --language, then the catalog, then a generic name.
  build.languages.foreign = language ? *language : known ? known->textForeign : "Fremdsprache";
  // Headwords are foreign when either the flag or the catalog says so; the flag cannot turn a
  // catalog's foreign side back to the mother language.
  build.headwords = foreignHeadwords || (known && known->headwords == HeadwordSide::kForeign)
                        ? HeadwordSide::kForeign
                        : HeadwordSide::kMother;
  result.mode = Mode::kBuild;
  return result;
}

}  // namespace rure::dictbuild
