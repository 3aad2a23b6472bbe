// qrd query: how far the table's orders answer a condition, and how many
// records it selects.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"

namespace qrd {

int RunQuery(const CommandArgs& args) {
  // --order may be given several times: every index named is opened.
  CommandArgs rest = args;
  std::vector<std::string> orders;
  rest.values.clear();
  for (const OptionValue& value : args.values) {
    if (value.option == "--order") {
      orders.push_back(value.value);
    } else {
      rest.values.push_back(value);
    }
  }
  if (std::string problem = ArgumentProblem(rest, 2, 2, {}); !problem.empty()) {
    return ReportUsageError("query", args.positional.size() == 1 ? "no condition given" : problem);
  }
  std::optional<std::string> condition = Utf8ToTable(args.positional[1]);
  if (!condition) {
    return ReportUsageError("query", "the condition holds characters Windows-1252 cannot hold");
  }
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  // The first order named becomes the current one.
  for (auto it = orders.rbegin(); it != orders.rend(); ++it) {
    if (!table->UseOrder(*it)) return kExitTableError;
  }
  const int32_t level = qm_TestQuery(condition->c_str());
  if (level < 0 || EngineFailed()) return ReportEngineError("cannot use the condition");
  if (qm_SetQuery(condition->c_str()) == 0 || EngineFailed()) {
    return ReportEngineError("cannot set the query");
  }
  // The count is of the records the condition selects: an index with a FOR
  // condition, when current, would leave out the records it holds no key for.
  qm_SetOrder(0);
  const int32_t count = qm_QueryCount();
  if (count < 0 || EngineFailed()) return ReportEngineError("cannot count the records");
  std::printf("optimisation: %d\nrecords: %d\n", level, count);
  return kExitOk;
}

}  // namespace qrd
