// qrd append: one new record from FIELD=VALUE arguments.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

struct PendingValue {
  FieldInfo field;
  PreparedValue value;
};

bool Store(const PendingValue& pending) {
  const char* name = pending.field.name.c_str();
  if (pending.value.is_number) return qm_PutFieldNumber(name, pending.value.number) != 0;
  return qm_PutField(name, pending.value.text.c_str()) != 0;
}

// A record whose values could not all be stored is marked deleted, so that
// no half-filled record shows up as data ('qrd recall' brings it back). A
// record whose keys could not all be added is gone already: the table
// withdrew it.
void WithdrawRecord() {
  const int32_t recno = qm_RecNo();
  if (qm_Eof() != 0) {
    std::fprintf(stderr, "no record was appended\n");
    return;
  }
  qm_ClearError();
  if (qm_Delete() != 0 && qm_Commit() != 0 && !EngineFailed()) {
    std::fprintf(stderr, "record %d was appended incompletely and is marked deleted\n", recno);
  } else {
    std::fprintf(stderr, "record %d was appended incompletely\n", recno);
  }
}

}  // namespace

int RunAppend(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 2, SIZE_MAX, {}); !problem.empty()) {
    return ReportUsageError("append", args.positional.size() == 1 ? "no values given" : problem);
  }
  std::vector<Assignment> assignments;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    std::string error;
    std::optional<Assignment> assignment = ParseAssignment(args.positional[i], &error);
    if (!assignment) return ReportUsageError("append", error);
    assignments.push_back(std::move(*assignment));
  }

  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;

  // Check every value before the record is appended. An empty value leaves
  // the field blank, as appended.
  std::vector<std::string> named;
  std::vector<PendingValue> pending;
  for (const Assignment& assignment : assignments) {
    std::optional<std::string> name = Utf8ToTable(assignment.field);
    std::optional<FieldInfo> field = name ? table->FindField(*name) : std::nullopt;
    if (!field) {
      return ReportUsageError("append", "the table has no field " + assignment.field);
    }
    if (std::find(named.begin(), named.end(), field->name) != named.end()) {
      return ReportUsageError("append", "field " + assignment.field + " is given twice");
    }
    named.push_back(field->name);
    if (assignment.value.empty()) continue;
    std::string error;
    std::optional<PreparedValue> value = PrepareValue(*field, assignment.value, &error);
    if (!value) return ReportUsageError("append", error);
    pending.push_back({std::move(*field), std::move(*value)});
  }

  if (qm_AppendBlank() == 0 || EngineFailed()) return ReportEngineError("cannot append a record");
  for (const PendingValue& value : pending) {
    if (!Store(value) || EngineFailed()) {
      int result = ReportEngineError("cannot store field " + TableToUtf8(value.field.name));
      WithdrawRecord();
      return result;
    }
  }
  if (qm_Commit() == 0 || EngineFailed()) return ReportEngineError("cannot write the record");
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
