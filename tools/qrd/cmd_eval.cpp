// qrd eval: the value of an expression on one record.
#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/expression.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"

namespace qrd {

int RunEval(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 2, 2, {"--recno"}); !problem.empty()) {
    return ReportUsageError("eval", args.positional.size() == 1 ? "no expression given" : problem);
  }
  std::optional<int32_t> recno = 1;
  if (const std::string* text = args.Value("--recno")) {
    recno = ParseRecordNumber(*text);
    if (!recno) {
      return ReportUsageError("eval", "'" + *text + "' is not a record number (1 is the first record)");
    }
  }
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  // An empty table still evaluates, on its blank record.
  if (args.Value("--recno") != nullptr || qm_RecCount() > 0) {
    if (int code = table->GoTo("eval", *recno); code != kExitOk) return code;
  }
  std::optional<Expression> expression = Expression::Compile(args.positional[1]);
  if (!expression) return kExitTableError;

  std::optional<Expression::Value> value = expression->Evaluate();
  if (!value || EngineFailed()) return ReportEngineError("cannot evaluate the expression");
  // Every byte of the value, zero bytes included.
  const std::string shown = std::string(1, value->type) + ": " + TableToUtf8(value->text) + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  return kExitOk;
}

}  // namespace qrd
