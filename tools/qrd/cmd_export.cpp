// qrd export: the visible records of a table as a fixed-width or delimited
// text file.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/terminal_progress.h"
#include "tools/qrd/text_transfer.h"
#include "tools/qrd/visible_records.h"

namespace qrd {

int RunExport(const CommandArgs& args) {
  std::vector<std::string_view> allowed(std::begin(kFormatOptions), std::end(kFormatOptions));
  allowed.insert(allowed.end(), {"--filter", "--order", "--encoding"});
  if (std::string problem = ArgumentProblem(args, 2, 2, allowed); !problem.empty()) {
    return ReportUsageError("export", problem);
  }
  std::string problem;
  const std::optional<int32_t> format = TextFormatOption(args, &problem);
  const std::optional<bool> utf8 = Utf8Option(args, &problem);
  if (!format || !utf8) return ReportUsageError("export", problem);
  qm_SetDeleted(1);  // a text file has no place for the deletion mark
  qm_SetTurboRead(1);  // the table is only read: through the block cache
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  if (int code = RestrictRecords("export", *table, args); code != kExitOk) return code;
  const std::string& file = args.positional[1];
  int32_t lines = 0;
  {
    TerminalProgress progress("exporting");
    lines = qm_CopyToText(file.c_str(), *format);
  }
  if (lines < 0) return ReportEngineError("cannot export the table");
  if (*utf8) {
    int64_t unfit = 0;
    if (!ConvertFileToUtf8(file, &unfit)) {
      std::fprintf(stderr, "error: cannot convert %s to UTF-8\n", file.c_str());
      return kExitTableError;
    }
    if (unfit > 0) {
      std::fprintf(stderr, "qrd: warning: %lld bytes have no character in Windows-1252\n",
                   static_cast<long long>(unfit));
    }
  }
  std::printf("%d records exported\n", lines);
  return kExitOk;
}

}  // namespace qrd
