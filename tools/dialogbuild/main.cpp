// rure-dialogbuild: builds the dialog-language tables of the program from
// the text files under data/.
#include <iostream>
#include <string>
#include <vector>

#include "engine/qrd60.h"
#include "tools/dialogbuild/dialog_build.h"

namespace {

constexpr const char* kUsage =
    "usage: rure-dialogbuild --data DIR --output DIR\n"
    "  --data DIR    the data folder (its texts/ folder holds de.txt and the\n"
    "                translations en, fr, it, es, nl, sv)\n"
    "  --output DIR  the program's Data folder; Valdo_E.glc ... are written there\n";

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, outputDir;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Options may come in any order, and a later one replaces an earlier one. --help counts only if
  // it is reached before an unexpected argument.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // An option with no following value falls through to the unexpected-argument error.
    if ((args[i] == "--data" || args[i] == "--output") && i + 1 < args.size()) {
      (args[i] == "--data" ? dataDir : outputDir) = args[i + 1];
      ++i;
      continue;
    }
    std::cerr << "rure-dialogbuild: unexpected argument " << args[i] << "\n" << kUsage;
    return 2;
  }
  if (dataDir.empty() || outputDir.empty()) {
    std::cerr << "rure-dialogbuild: both --data and --output are needed\n" << kUsage;
    return 2;
  }
  // Set before building. Every problem goes to stderr as the build's log, and any failure count
  // above 0 gives exit code 1.
  qm_ErrorLevel(0);
  const int failures = rure::dialogbuild::BuildDialogTables(dataDir, outputDir, std::cerr);
  return failures == 0 ? 0 : 1;
}
