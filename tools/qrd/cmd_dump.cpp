// qrd dump: every record as one line of text, CSV or TSV.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/expression.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/record_output.h"
#include "tools/qrd/record_values.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

bool HasOption(const CommandArgs& args, std::string_view option) {
  return std::find(args.options.begin(), args.options.end(), option) != args.options.end();
}

}  // namespace

int RunDump(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 1, 1, {"--deleted", "--csv", "--tsv", "--for", "--order"});
      !problem.empty()) {
    return ReportUsageError("dump", problem);
  }
  const bool csv = HasOption(args, "--csv");
  const bool tsv = HasOption(args, "--tsv");
  if (csv && tsv) return ReportUsageError("dump", "--csv and --tsv exclude each other");
  const OutputStyle style = csv ? OutputStyle::kCsv : tsv ? OutputStyle::kTsv : OutputStyle::kPlain;
  const bool with_deleted = HasOption(args, "--deleted");

  // Deleted records stay visible to the loop, which decides what to show.
  qm_SetDeleted(0);
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  const std::vector<FieldInfo> fields = table->Fields();
  if (const std::string* order = args.Value("--order")) {
    if (!table->UseOrder(*order)) return kExitTableError;
  }
  const std::string* for_text = args.Value("--for");
  std::optional<Expression> condition =
      for_text != nullptr ? Expression::Compile(*for_text) : std::nullopt;
  if (for_text != nullptr && !condition) return kExitTableError;

  std::vector<std::string> row;
  if (style != OutputStyle::kPlain) {
    if (with_deleted) row.push_back("DELETED");
    for (const FieldInfo& field : fields) row.push_back(TableToUtf8(field.name));
    std::fputs(FormatRow(row, style).c_str(), stdout);
  }

  // A failed write ends the loop; the program reports it on exit.
  for (qm_GoTop(); !EngineFailed() && !qm_Eof() && std::ferror(stdout) == 0; qm_Skip(1)) {
    const bool deleted = qm_Deleted() != 0;
    if (deleted && !with_deleted) continue;
    if (condition) {
      const int32_t wanted = qm_EvalBool(condition->get());
      if (wanted < 0) return ReportEngineError("cannot evaluate the --for condition");
      if (wanted == 0) continue;
    }
    row.clear();
    if (style != OutputStyle::kPlain && with_deleted) row.push_back(deleted ? "*" : "");
    std::string failed_field;
    std::optional<std::vector<std::string>> values = CurrentValues(fields, &failed_field);
    if (!values) return ReportEngineError("cannot read field " + failed_field);
    row.insert(row.end(), values->begin(), values->end());
    std::string line = FormatRow(row, style);
    if (style == OutputStyle::kPlain) {
      line.insert(0, std::to_string(qm_RecNo()) + (deleted ? " * " : "   "));
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (EngineFailed()) return ReportEngineError("cannot read the records");
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
