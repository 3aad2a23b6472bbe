// qrd replace: FIELD=VALUE arguments stored in every visible record.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"
#include "tools/qrd/visible_records.h"

namespace qrd {
namespace {

struct NewValue {
  FieldInfo field;
  PreparedValue value;
};

// Numbers go through qm_PutFieldNumber, everything else as text. Returns false when the engine
// returns 0.
bool Store(const NewValue& value) {
  const char* name = value.field.name.c_str();
  if (value.value.is_number) return qm_PutFieldNumber(name, value.value.number) != 0;
  return qm_PutField(name, value.value.text.c_str()) != 0;
}

}  // namespace

int RunReplace(const CommandArgs& args) {
  // SIZE_MAX allows any number of FIELD=VALUE arguments after the table.
  if (std::string problem = ArgumentProblem(args, 2, SIZE_MAX, {"--filter"});
      !problem.empty()) {
    return ReportUsageError("replace", args.positional.size() == 1 ? "no values given" : problem);
  }
  std::vector<Assignment> assignments;
  // Every assignment is parsed before the table opens, so a malformed one leaves the table
  // untouched.
  for (size_t i = 1; i < args.positional.size(); ++i) {
    std::string error;
    std::optional<Assignment> assignment = ParseAssignment(args.positional[i], &error);
    if (!assignment) return ReportUsageError("replace", error);
    assignments.push_back(std::move(*assignment));
  }

  // Deleted records are hidden, so the walk below does not change them.
  qm_SetDeleted(1);
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  // Every value is checked before the first record changes. An empty value
  // blanks the field.
  std::vector<std::string> named;
  std::vector<NewValue> values;
  for (const Assignment& assignment : assignments) {
    std::optional<std::string> name = Utf8ToTable(assignment.field);
    // The name is converted to table encoding before lookup. A name that cannot be converted is
    // reported as a missing field.
    std::optional<FieldInfo> field = name ? table->FindField(*name) : std::nullopt;
    if (!field) return ReportUsageError("replace", "the table has no field " + assignment.field);
    // Duplicates are compared by the table's own field name, so two spellings that FindField
    // resolves to one field are caught.
    if (std::find(named.begin(), named.end(), field->name) != named.end()) {
      return ReportUsageError("replace", "field " + assignment.field + " is given twice");
    }
    named.push_back(field->name);
    NewValue value{std::move(*field), {}};
    if (!assignment.value.empty()) {
      std::string error;
      std::optional<PreparedValue> prepared = PrepareValue(value.field, assignment.value, &error);
      if (!prepared) return ReportUsageError("replace", error);
      value.value = std::move(*prepared);
    }
    values.push_back(std::move(value));
  }
  // The restriction is applied only after every value has been checked, just before the walk.
  if (int code = RestrictRecords("replace", *table, args); code != kExitOk) return code;

  // The records are walked in record order, so that a changed key moves no
  // record ahead of the walk or behind it.
  int64_t changed = 0;
  for (qm_GoTop(); !EngineFailed() && qm_Eof() == 0; qm_Skip(1)) {
    const int32_t recno = qm_RecNo();
    for (const NewValue& value : values) {
      // The walk stops at the first failure, and records committed before it stay changed.
      if (!Store(value) || EngineFailed()) {
        return ReportEngineError("cannot store field " + TableToUtf8(value.field.name) +
                                 " in record " + std::to_string(recno));
      }
    }
    // Each record is committed on its own, once all its fields are stored.
    if (qm_Commit() == 0 || EngineFailed()) {
      return ReportEngineError("cannot write record " + std::to_string(recno));
    }
    ++changed;
  }
  if (EngineFailed()) return ReportEngineError("cannot read the records");
  if (!table->Close()) return ReportEngineError("cannot close the table");
  // Counts only the records committed, held in 64 bits.
  std::printf("%lld records changed\n", static_cast<long long>(changed));
  return kExitOk;
}

}  // namespace qrd
