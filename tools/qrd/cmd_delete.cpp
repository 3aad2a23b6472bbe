// qrd delete and qrd recall: set or clear the deleted mark of one record.
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"

namespace qrd {
namespace {

// Both commands share this body: `deleted` chooses between qm_Delete and qm_Recall, and the table
// is opened exclusive before the one record changes.
int ChangeMark(const CommandArgs& args, std::string_view command, bool deleted) {
  if (std::string problem = ArgumentProblem(args, 2, 2, {}); !problem.empty()) {
    // A single positional argument means only the table was named, so the message names the
    // missing record number instead of the general problem text.
    return ReportUsageError(command, args.positional.size() == 1 ? "no record number given"
                                                                 : problem);
  }
  std::optional<int32_t> recno = ParseRecordNumber(args.positional[1]);
  if (!recno) {
    return ReportUsageError(command, "'" + args.positional[1] +
                                         "' is not a record number (1 is the first record)");
  }
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  // GoTo reports its own error, and its exit code is passed through unchanged.
  if (int code = table->GoTo(command, *recno); code != kExitOk) return code;
  const bool changed = deleted ? qm_Delete() != 0 : qm_Recall() != 0;
  // A mark call returning 0, a failed commit and an engine failure all end in the same report, and
  // Close is not called on this path.
  if (!changed || qm_Commit() == 0 || EngineFailed()) return ReportEngineError("cannot write record " + std::to_string(*recno));
  // The exit code also depends on the close, so a change that cannot be closed still fails the
  // command.
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace

int RunDelete(const CommandArgs& args) { return ChangeMark(args, "delete", true); }

int RunRecall(const CommandArgs& args) { return ChangeMark(args, "recall", false); }

}  // namespace qrd
