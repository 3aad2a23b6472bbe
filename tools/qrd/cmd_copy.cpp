// qrd copy: the visible records of one table appended to another, field by
// field or as whole record images, optionally into a new table made with
// the source's structure.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/terminal_progress.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

constexpr const char* kDestinationAlias = "QRDDEST";

bool HasFlag(const CommandArgs& args, std::string_view flag) {
  return std::find(args.options.begin(), args.options.end(), flag) != args.options.end();
}

// A variable field reports its stored width: 3 is a short date, 4 an
// integer, any other width holds 6 bytes beyond its inline text.
QmFieldDef DefinitionOf(const FieldInfo& field) {
  QmFieldDef def{field.name.c_str(), field.type, static_cast<uint16_t>(field.width),
                 static_cast<uint16_t>(field.decimals)};
  if (field.type == 'V') {
    if (field.width == 3) def.type = 'D';
    else if (field.width == 4) def.type = 'I';
    else def.length = static_cast<uint16_t>(std::max(field.width - 6, 1));
  }
  return def;
}

bool CreateLike(const OpenTable& source, const std::string& path) {
  const std::vector<FieldInfo> fields = source.Fields();
  std::vector<QmFieldDef> defs;
  for (const FieldInfo& field : fields) defs.push_back(DefinitionOf(field));
  const int32_t area = qm_Create(path.c_str(), kDestinationAlias, static_cast<int32_t>(defs.size()),
                                 defs.data(), QM_NTX);
  if (area < 1 || EngineFailed()) return false;
  qm_Select(area);
  return qm_Close() != 0 && !EngineFailed();
}

}  // namespace

int RunCopy(const CommandArgs& args) {
  if (std::string problem =
          ArgumentProblem(args, 2, 2, {"--fields", "--for", "--whole", "--create"});
      !problem.empty()) {
    return ReportUsageError("copy", problem);
  }
  const bool whole = HasFlag(args, "--whole");
  const std::string* fields = args.Value("--fields");
  if (whole && fields != nullptr) return ReportUsageError("copy", "--whole copies every field");
  std::optional<std::string> condition;
  if (const std::string* text = args.Value("--for")) {
    condition = Utf8ToTable(*text);
    if (!condition) return ReportUsageError("copy", "Windows-1252 cannot hold the condition");
  }
  qm_SetDeleted(0);  // deleted records are copied and stay deleted
  qm_SetTurboRead(1);  // the source is only read: through the block cache
  std::optional<OpenTable> source = OpenTable::Open(args.positional[0], QM_READONLY);
  if (!source) return kExitTableError;
  const std::string& path = args.positional[1];
  if (HasFlag(args, "--create") && !CreateLike(*source, path)) {
    return ReportEngineError("cannot create " + path);
  }
  std::optional<OpenTable> destination =
      OpenTable::Open(path, QM_EXCLUSIVE, OpenTable::Tags::kOpen, kDestinationAlias);
  if (!destination) return kExitTableError;
  std::string names;
  if (fields != nullptr) {
    std::optional<std::string> table = Utf8ToTable(*fields);
    if (!table) return ReportUsageError("copy", "Windows-1252 cannot hold the field names");
    names = *table;
  }
  qm_Select(source->area());
  int32_t copied = 0;
  {
    TerminalProgress progress("copying");
    copied = qm_CopyToTable(destination->area(), fields != nullptr ? names.c_str() : nullptr,
                            condition ? condition->c_str() : nullptr, whole ? 1 : 0);
  }
  if (copied < 0) return ReportEngineError("cannot copy the records");
  if (!destination->Close()) return ReportEngineError("cannot close " + path);
  std::printf("%d records copied\n", copied);
  return kExitOk;
}

}  // namespace qrd
