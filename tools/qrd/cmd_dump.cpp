// qrd dump: every visible record as one line of text, CSV or TSV, with the
// record of a related child table beside it when asked.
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
#include "tools/qrd/visible_records.h"

namespace qrd {
namespace {

// True when the option appears in args.options at least once.
bool HasOption(const CommandArgs& args, std::string_view option) {
  return std::find(args.options.begin(), args.options.end(), option) != args.options.end();
}

// The child table of --relate CHILD:INDEX:EXPR, related to the parent.
struct RelatedChild {
  // Stays empty unless --relate is given; RunDump tests it to decide whether each row gets child
  // columns.
  std::optional<OpenTable> table;
  // Empty without a relation, so the header and the rows then add no CHILD columns.
  std::vector<FieldInfo> fields;
};

// Opens the child named by --relate and relates it to the parent. Returns
// kExitOk, or the exit code after reporting.
int RelateChild(const std::string& relation, const OpenTable& parent, RelatedChild* child) {
  // Only the first two colons split the text, so the expression may hold more. Example:
  // "kids.dbf:byid:PARENT" gives first 8 and second 13, so path "kids.dbf", index "byid",
  // expression "PARENT"; "kids.dbf::ID" gives an empty index.
  const size_t first = relation.find(':');
  const size_t second = first == std::string::npos ? first : relation.find(':', first + 1);
  // Rejects a missing second colon and an empty path.
  if (second == std::string::npos || first == 0) {
    return ReportUsageError("dump", "--relate needs CHILD:INDEX:EXPR (INDEX may be empty)");
  }
  const std::string path = relation.substr(0, first);
  const std::string index = relation.substr(first + 1, second - first - 1);
  // A text that cannot be converted and an empty expression give the same usage error.
  std::optional<std::string> expression = Utf8ToTable(relation.substr(second + 1));
  if (!expression || expression->empty()) {
    return ReportUsageError("dump", "--relate needs an expression after the second ':'");
  }
  std::optional<OpenTable> opened =
      OpenTable::Open(path, QM_READONLY, OpenTable::Tags::kOpen, kChildAlias);
  if (!opened) return kExitTableError;
  // Moved into the caller's struct, so the child stays open after this function returns and
  // through the whole dump loop.
  child->table.emplace(std::move(*opened));
  child->fields = child->table->Fields();
  // With an empty INDEX, no order is set on the child here.
  if (!index.empty() && !child->table->UseOrder(index)) return kExitTableError;
  // The relation is set while the parent's area is selected.
  qm_Select(parent.area());
  if (qm_SetRelation(child->table->area(), expression->c_str()) == 0) {
    return ReportEngineError("cannot relate " + path);
  }
  return kExitOk;
}

}  // namespace

int RunDump(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(
          args, 1, 1,
          {"--deleted", "--csv", "--tsv", "--for", "--order", "--filter", "--scope", "--relate"});
      !problem.empty()) {
    return ReportUsageError("dump", problem);
  }
  const bool csv = HasOption(args, "--csv");
  const bool tsv = HasOption(args, "--tsv");
  if (csv && tsv) return ReportUsageError("dump", "--csv and --tsv exclude each other");
  // Neither flag gives plain output.
  const OutputStyle style = csv ? OutputStyle::kCsv : tsv ? OutputStyle::kTsv : OutputStyle::kPlain;
  const bool with_deleted = HasOption(args, "--deleted");

  // Deleted records stay visible to the loop, which decides what to show.
  qm_SetDeleted(0);
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  const std::vector<FieldInfo> fields = table->Fields();
  if (int code = RestrictRecords("dump", *table, args); code != kExitOk) return code;
  RelatedChild child;
  if (const std::string* relation = args.Value("--relate")) {
    if (int code = RelateChild(*relation, *table, &child); code != kExitOk) return code;
  }
  // The --for expression and the record loop work on the parent's area.
  qm_Select(table->area());
  const std::string* for_text = args.Value("--for");
  // --for is compiled once, before the loop. A compile failure returns kExitTableError without a
  // further report here.
  std::optional<Expression> condition =
      for_text != nullptr ? Expression::Compile(*for_text) : std::nullopt;
  if (for_text != nullptr && !condition) return kExitTableError;

  std::vector<std::string> row;
  // Plain output has no header line. CSV and TSV get one name per column, with DELETED first only
  // under --deleted and the child's names prefixed CHILD.
  if (style != OutputStyle::kPlain) {
    if (with_deleted) row.push_back("DELETED");
    for (const FieldInfo& field : fields) row.push_back(TableToUtf8(field.name));
    for (const FieldInfo& field : child.fields) row.push_back("CHILD." + TableToUtf8(field.name));
    std::fputs(FormatRow(row, style).c_str(), stdout);
  }

  // A failed write ends the loop; the program reports it on exit.
  for (qm_GoTop(); !EngineFailed() && !qm_Eof() && std::ferror(stdout) == 0; qm_Skip(1)) {
    const bool deleted = qm_Deleted() != 0;
    if (deleted && !with_deleted) continue;
    if (condition) {
      // The result is three-way: negative is an error, 0 skips the record, and anything else keeps
      // it.
      const int32_t wanted = qm_EvalBool(condition->get());
      if (wanted < 0) return ReportEngineError("cannot evaluate the --for condition");
      if (wanted == 0) continue;
    }
    row.clear();
    // In CSV and TSV the mark is its own column, "*" or empty, matching the header. Plain output
    // puts it after the record number instead.
    if (style != OutputStyle::kPlain && with_deleted) row.push_back(deleted ? "*" : "");
    std::string failed_field;
    std::optional<std::vector<std::string>> values = CurrentValues(fields, &failed_field);
    if (!values) return ReportEngineError("cannot read field " + failed_field);
    row.insert(row.end(), values->begin(), values->end());
    if (child.table) {
      // The child record the relation positions; blank past the child's end.
      qm_Select(child.table->area());
      std::optional<std::vector<std::string>> related = CurrentValues(child.fields, &failed_field);
      qm_Select(table->area());
      if (!related) return ReportEngineError("cannot read field " + failed_field + " of the child");
      row.insert(row.end(), related->begin(), related->end());
    }
    std::string line = FormatRow(row, style);
    if (style == OutputStyle::kPlain) {
      // Example: deleted record 12 is prefixed "12 * " and a kept one "12   ".
      line.insert(0, std::to_string(qm_RecNo()) + (deleted ? " * " : "   "));
    }
    // fwrite writes every byte of the line, including zero bytes that fputs would stop at.
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // An engine failure also ends the loop, so it is checked here. A stdout error is not reported by
  // this function.
  if (EngineFailed()) return ReportEngineError("cannot read the records");
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
