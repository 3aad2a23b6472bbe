// qrd count: the number of records a filter, a scope and the deleted
// records leave visible.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/visible_records.h"

namespace qrd {

// Counts by stepping from the top with qm_Skip(1). The result is whatever stays visible after the
// deleted setting and the order, filter and scope applied by RestrictRecords.
int RunCount(const CommandArgs& args) {
  if (std::string problem =
          ArgumentProblem(args, 1, 1, {"--order", "--filter", "--scope", "--deleted"});
      !problem.empty()) {
    return ReportUsageError("count", problem);
  }
  const bool with_deleted =
      std::find(args.options.begin(), args.options.end(), "--deleted") != args.options.end();
  // 1 hides deleted records, while --deleted passes 0 so they are counted too. The setting is made
  // before the table is opened.
  qm_SetDeleted(with_deleted ? 0 : 1);
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  if (int code = RestrictRecords("count", *table, args); code != kExitOk) return code;
  int64_t count = 0;
  // EngineFailed is checked before each step, so an engine error ends the walk instead of being
  // counted past.
  for (qm_GoTop(); !EngineFailed() && !qm_Eof(); qm_Skip(1)) ++count;
  if (EngineFailed()) return ReportEngineError("cannot read the records");
  std::printf("%lld\n", static_cast<long long>(count));
  return kExitOk;
}

}  // namespace qrd
