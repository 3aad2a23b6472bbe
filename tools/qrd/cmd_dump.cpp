// qrd dump: every record as one line of text, CSV or TSV.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/record_output.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

bool HasOption(const CommandArgs& args, std::string_view option) {
  return std::find(args.options.begin(), args.options.end(), option) != args.options.end();
}

// The field's value as the engine gives it (table bytes), or nothing when
// the engine failed. A blob in a memo field shows as "<blob N bytes>".
std::optional<std::string> FieldText(const FieldInfo& field, std::vector<char>& buffer) {
  if (field.type == 'M') {
    // A picture or blob is shown by its size; its bytes are no text.
    const int32_t blob_type = qm_BlobType(field.name.c_str());
    if (blob_type < 0) return std::nullopt;
    if (blob_type > 0) {
      const int32_t size = qm_GetBlobLength(field.name.c_str());
      if (size < 0) return std::nullopt;
      return "<blob " + std::to_string(size) + " bytes>";
    }
  }
  size_t wanted = static_cast<size_t>(field.width) + 1;
  for (;;) {
    if (buffer.size() < wanted) buffer.resize(wanted);
    int32_t length = qm_GetField(field.name.c_str(), buffer.data(),
                                 static_cast<int32_t>(buffer.size()));
    if (length < 0) return std::nullopt;
    // The engine reports the whole length; a memo may need a second try.
    if (static_cast<size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<size_t>(length));
    }
    wanted = static_cast<size_t>(length) + 1;
  }
}

}  // namespace

int RunDump(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 1, 1, {"--deleted", "--csv", "--tsv"});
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

  std::vector<std::string> row;
  if (style != OutputStyle::kPlain) {
    if (with_deleted) row.push_back("DELETED");
    for (const FieldInfo& field : fields) row.push_back(TableToUtf8(field.name));
    std::fputs(FormatRow(row, style).c_str(), stdout);
  }

  std::vector<char> buffer;
  for (qm_GoTop(); !EngineFailed() && !qm_Eof(); qm_Skip(1)) {
    const bool deleted = qm_Deleted() != 0;
    if (deleted && !with_deleted) continue;
    row.clear();
    if (style != OutputStyle::kPlain && with_deleted) row.push_back(deleted ? "*" : "");
    for (const FieldInfo& field : fields) {
      std::optional<std::string> text = FieldText(field, buffer);
      if (!text) return ReportEngineError("cannot read field " + TableToUtf8(field.name));
      row.push_back(DisplayValue(field.type, TableToUtf8(*text)));
    }
    std::string line = FormatRow(row, style);
    if (style == OutputStyle::kPlain) {
      line.insert(0, std::to_string(qm_RecNo()) + (deleted ? " * " : "   "));
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (EngineFailed()) return ReportEngineError("cannot read the records");
  if (std::fflush(stdout) != 0) {
    std::perror("qrd dump: standard output");
    return kExitTableError;
  }
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
