// qrd import: one new record for each line of a fixed-width or delimited
// text file.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/terminal_progress.h"
#include "tools/qrd/text_transfer.h"

namespace qrd {

int RunImport(const CommandArgs& args) {
  // Import takes the shared format options plus --encoding only.
  std::vector<std::string_view> allowed(std::begin(kFormatOptions), std::end(kFormatOptions));
  allowed.push_back("--encoding");
  if (std::string problem = ArgumentProblem(args, 2, 2, allowed); !problem.empty()) {
    return ReportUsageError("import", problem);
  }
  std::string problem;
  const std::optional<int32_t> format = TextFormatOption(args, &problem);
  const std::optional<bool> utf8 = Utf8Option(args, &problem);
  if (!format || !utf8) return ReportUsageError("import", problem);
  std::string file = args.positional[1];
  // The temporary file is tested as a bool before use; a false one fails the same way as a failed
  // conversion.
  TemporaryFile converted;
  if (*utf8) {
    int64_t unfit = 0;
    // The converted text goes into the temporary file, and the user's file is left as it was.
    if (!converted || !ConvertFileFromUtf8(file, converted.path(), &unfit)) {
      std::fprintf(stderr, "error: cannot read %s as UTF-8\n", file.c_str());
      return kExitTableError;
    }
    if (unfit > 0) {
      std::fprintf(stderr, "qrd: warning: %lld characters do not fit Windows-1252 and became '?'\n",
                   static_cast<long long>(unfit));
    }
    // From here the engine reads the converted copy. `converted` lives until the function returns,
    // so the copy outlasts qm_AppendFromText.
    file = converted.path();
  }
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  int32_t failed = 0;
  int32_t added = 0;
  {
    TerminalProgress progress("importing");
    added = qm_AppendFromText(file.c_str(), *format, &failed);
  }
  if (added < 0) return ReportEngineError("cannot import the text");
  if (!table->Close()) return ReportEngineError("cannot close the table");
  std::printf("%d records imported\n", added);
  // Lines that failed do not undo the records added, which are closed and counted, but the exit
  // code is still an error.
  if (failed > 0) {
    std::fprintf(stderr, "error: %d lines could not be appended\n", failed);
    return kExitTableError;
  }
  return kExitOk;
}

}  // namespace qrd
