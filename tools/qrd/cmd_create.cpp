// qrd create: a new, empty table from field definitions.
#include <climits>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "platform/ascii_case.h"

namespace qrd {
namespace {

}  // namespace

// Every definition is parsed and checked before the disk is touched, so a bad or repeated
// definition leaves no file behind.
int RunCreate(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 2, SIZE_MAX, {}); !problem.empty()) {
    return ReportUsageError("create", args.positional.size() == 1 ? "no fields given" : problem);
  }
  std::vector<FieldDefinition> definitions;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    std::string error;
    std::optional<FieldDefinition> definition = ParseFieldDefinition(args.positional[i], &error);
    if (!definition) return ReportUsageError("create", error);
    for (const FieldDefinition& earlier : definitions) {
      // Names are compared ignoring ASCII case, so "Name" and "NAME" count as the same field.
      if (platform::EqualsIgnoreAsciiCase(earlier.name, definition->name)) {
        return ReportUsageError("create", "field " + definition->name + " is given twice");
      }
    }
    definitions.push_back(std::move(*definition));
  }

  std::vector<QmFieldDef> defs;
  for (const FieldDefinition& definition : definitions) {
    // The name pointers stay valid because definitions is not changed after this loop.
    defs.push_back(QmFieldDef{definition.name.c_str(), definition.type, static_cast<uint16_t>(definition.length),
                              static_cast<uint16_t>(definition.decimals)});
  }
  const std::string& path = args.positional[0];
  int32_t area = qm_Create(path.c_str(), kTableAlias, static_cast<int32_t>(defs.size()),
                           defs.data(), QM_NTX);
  // An area below 1, or an engine error, means the table was not created.
  if (area < 1 || EngineFailed()) return ReportEngineError("cannot create " + path);
  // The new table is selected and closed at once, so it stays empty. On success nothing is
  // printed.
  qm_Select(area);
  if (qm_Close() == 0 || EngineFailed()) return ReportEngineError("cannot close " + path);
  return kExitOk;
}

}  // namespace qrd
