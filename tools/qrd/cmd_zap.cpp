// qrd zap: remove every record, keeping the fields.
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"

namespace qrd {

int RunZap(const CommandArgs& args) {
  // Exactly one positional argument, the table, is allowed, and no options.
  if (std::string problem = ArgumentProblem(args, 1, 1, {}); !problem.empty()) {
    return ReportUsageError("zap", problem);
  }
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  // A zero return from qm_Zap and a set engine failure both count as errors. Close is checked only
  // after a successful zap, and if it fails that is an engine error too.
  if (qm_Zap() == 0 || EngineFailed()) return ReportEngineError("cannot empty the table");
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
