// qrd locate: the next record that meets a condition.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/command_line.h"
#include "tools/qrd/table_text.h"
#include "tools/qrd/visible_records.h"

namespace qrd {
namespace {

bool HasOption(const CommandArgs& args, std::string_view option) {
  return std::find(args.options.begin(), args.options.end(), option) != args.options.end();
}

int NotFound() {
  std::printf("not found\n");
  return kExitTableError;
}

}  // namespace

int RunLocate(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(
          args, 2, 2,
          {"--from", "--backward", "--continue", "--deleted", "--order", "--filter", "--scope"});
      !problem.empty()) {
    return ReportUsageError("locate", args.positional.size() == 1 ? "no condition given" : problem);
  }
  // Without --from, the search starts at the top, or at the bottom under --backward.
  std::optional<int32_t> from;
  if (const std::string* text = args.Value("--from")) {
    from = ParseRecordNumber(*text);
    if (!from) return ReportUsageError("locate", "--from needs a record number, not '" + *text + "'");
  }
  std::optional<std::string> condition = Utf8ToTable(args.positional[1]);
  if (!condition) return ReportUsageError("locate", "Windows-1252 cannot hold the condition");
  const bool backward = HasOption(args, "--backward");
  // 1 hides deleted records; --deleted passes 0 so the search can land on them.
  qm_SetDeleted(HasOption(args, "--deleted") ? 0 : 1);
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  if (int code = RestrictRecords("locate", *table, args); code != kExitOk) return code;

  // --from sets the start in either direction.
  if (from) {
    if (int code = table->GoTo("locate", *from); code != kExitOk) return code;
  } else if (backward) {
    qm_GoBottom();
  } else {
    qm_GoTop();
  }
  if (HasOption(args, "--continue")) {
    // The search starts with the record after (before) the start.
    qm_Skip(backward ? -1 : 1);
    // Stepping past either end leaves no record to search, which counts as not found rather than
    // an error.
    if (!EngineFailed() && (backward ? qm_Bof() : qm_Eof()) != 0) return NotFound();
  }
  if (EngineFailed()) return ReportEngineError("cannot move to the start");
  // An empty table, or a restriction that leaves no record, puts the cursor at end of file.
  if (qm_Eof() != 0) return NotFound();
  // The second argument is 1 for a backward search. The result is the record number found, 0 for
  // none, or negative on error.
  const int32_t found = qm_Locate(condition->c_str(), backward ? 1 : 0);
  if (found < 0) return ReportEngineError("cannot use the condition");
  if (found == 0) return NotFound();
  // Only the record number is printed. "not found" also goes to stdout but exits with
  // kExitTableError.
  std::printf("%d\n", found);
  return kExitOk;
}

}  // namespace qrd
