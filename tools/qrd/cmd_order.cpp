// qrd index, qrd seek and qrd check: building an index file for a table,
// finding a key in one, and checking one against its table.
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

// The current record as `qrd dump` shows it, or nothing after reporting.
std::optional<std::string> RecordLine(const OpenTable& table) {
  std::string failed_field;
  std::optional<std::vector<std::string>> values = CurrentValues(table.Fields(), &failed_field);
  if (!values) {
    ReportEngineError("cannot read field " + failed_field);
    return std::nullopt;
  }
  // Same layout as plain `qrd dump`: record number, " * " when deleted or three spaces, then the
  // row.
  return std::to_string(qm_RecNo()) + (qm_Deleted() != 0 ? " * " : "   ") +
         FormatRow(*values, OutputStyle::kPlain);
}

}  // namespace

int RunIndex(const CommandArgs& args) {
  if (std::string problem =
          ArgumentProblem(args, 3, 3, {"--for", "--unique", "--descending"});
      !problem.empty()) {
    // With fewer than three positional arguments, the fixed usage text replaces the general
    // problem.
    return ReportUsageError("index", args.positional.size() < 3 ? "expected TABLE KEY FILE" : problem);
  }
  const std::string* for_text = args.Value("--for");
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  // Compiled here first, so that an error shows its place in the expression.
  std::optional<Expression> key = Expression::Compile(args.positional[1]);
  if (!key) return kExitTableError;
  std::optional<Expression> condition =
      for_text != nullptr ? Expression::Compile(*for_text) : std::nullopt;
  if (for_text != nullptr && !condition) return kExitTableError;

  // The engine receives both expressions in table encoding; Compile above was given the raw UTF-8
  // text.
  const std::string key_text = *Utf8ToTable(args.positional[1]);
  // Without --for, an empty string is passed as the condition.
  const std::string for_table_text = for_text != nullptr ? *Utf8ToTable(*for_text) : "";
  const std::string& file = args.positional[2];
  const int32_t order = qm_IndexCreate(file.c_str(), key_text.c_str(), for_table_text.c_str(),
                                       HasOption(args, "--unique"), HasOption(args, "--descending"));
  // qm_IndexCreate returns the new order's number, and 0 on failure.
  if (order == 0 || EngineFailed()) return ReportEngineError("cannot build " + file);
  int32_t keys = 0;
  // The reported key count is the number of steps from qm_GoTop to end of file after the build.
  for (qm_GoTop(); !EngineFailed() && !qm_Eof(); qm_Skip(1)) ++keys;
  if (EngineFailed()) return ReportEngineError("cannot read " + file);
  // The tag name is read before Close, while the order is still open.
  const std::string tag = TableToUtf8(qm_TagName(order));
  if (!table->Close()) return ReportEngineError("cannot close the table");
  std::printf("tag %s: %d keys\n", tag.c_str(), keys);
  return kExitOk;
}

int RunSeek(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 3, 3, {"--soft"}); !problem.empty()) {
    return ReportUsageError("seek", args.positional.size() < 3 ? "expected TABLE ORDER KEY" : problem);
  }
  std::optional<std::string> key = Utf8ToTable(args.positional[2]);
  if (!key) return ReportUsageError("seek", "Windows-1252 cannot hold the key");
  std::optional<OpenTable> table = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!table) return kExitTableError;
  if (!table->UseOrder(args.positional[1])) return kExitTableError;

  const bool soft = HasOption(args, "--soft");
  // Set both ways, so the engine's setting always follows --soft.
  qm_SetSoftSeek(soft ? 1 : 0);
  const bool found = qm_Seek(key->c_str()) != 0;
  if (EngineFailed()) return ReportEngineError("cannot seek");
  if (!found) {
    // Under soft seek and not at end of file, the engine is on the record with the next key, which
    // is printed below.
    std::fprintf(stderr, "key not found%s\n",
                 soft && !qm_Eof() ? "; the record with the next key follows" : "");
    // Exits without printing when the seek is not soft, or when a soft seek ran past the last key.
    if (!soft || qm_Eof()) return kExitNo;
  }
  std::optional<std::string> line = RecordLine(*table);
  if (!line) return kExitTableError;
  std::fputs(line->c_str(), stdout);
  // A soft hit on a following key is printed but still exits kExitNo, so a caller can tell it from
  // an exact match.
  return found ? kExitOk : kExitNo;
}

// Arguments come as FILE then TABLE, the reverse of `qrd index`.
int RunCheck(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 2, 2, {}); !problem.empty()) {
    return ReportUsageError("check", args.positional.size() < 2 ? "expected FILE TABLE" : problem);
  }
  // The table's other tags are not needed to check this file.
  std::optional<OpenTable> table =
      OpenTable::Open(args.positional[1], QM_READONLY, OpenTable::Tags::kLeaveClosed);
  if (!table) return kExitTableError;
  char report[4096] = {};
  // The engine fills `report`. 1 means sound, other non-negative values mean not sound, and
  // negative is an error.
  const int32_t sound = qm_IndexCheck(args.positional[0].c_str(), report, sizeof report);
  if (sound < 0) return ReportEngineError("cannot check " + args.positional[0]);
  std::printf("%s: %s\n", args.positional[0].c_str(), TableToUtf8(report).c_str());
  // Any other non-negative result prints the report and exits kExitNo.
  return sound == 1 ? kExitOk : kExitNo;
}

}  // namespace qrd
