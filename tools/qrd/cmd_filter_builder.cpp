// qrd filter-builder: the driver's filter builder dialog on a table. The
// expression the user executes is printed, for 'qrd count --filter' and
// 'qrd dump --filter' to take.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"

namespace qrd {

int RunFilterBuilder(const CommandArgs& args) {
  // The arguments are checked here instead of through ArgumentProblem. --order and --alias may
  // each repeat and are collected in the order given.
  if (!args.problem.empty()) return ReportUsageError("filter-builder", args.problem);
  if (args.positional.size() != 1) {
    return ReportUsageError("filter-builder", "expects exactly one TABLE");
  }
  if (!args.options.empty()) {
    return ReportUsageError("filter-builder", "unknown option " + args.options.front());
  }
  std::vector<std::string> orders;
  std::vector<std::pair<std::string, std::string>> aliases;
  const std::string* text = nullptr;
  for (const OptionValue& option : args.values) {
    if (option.option == "--order") {
      orders.push_back(option.value);
    } else if (option.option == "--alias") {
      const size_t equals = option.value.find('=');
      // Example: "=ID" has equals 0 and "ID=" has equals + 1 equal to the size; both are rejected.
      if (equals == 0 || equals == std::string::npos || equals + 1 == option.value.size()) {
        return ReportUsageError("filter-builder", "--alias expects NAME=FIELD, not '" +
                                                      option.value + "'");
      }
      // equals is the name's length in bytes, so a 16-byte name such as "ABCDEFGHIJKLMNOP=X"
      // fails.
      if (equals > 15) {
        return ReportUsageError("filter-builder", "an alias name has at most 15 characters");
      }
      aliases.emplace_back(option.value.substr(0, equals), option.value.substr(equals + 1));
    } else if (option.option == "--text" && text == nullptr) {
      text = &option.value;
    } else {
      // A second --text reaches this branch because text is already set, and it gets its own
      // message.
      return ReportUsageError("filter-builder", option.option == "--text"
                                                    ? "--text may be given once"
                                                    : "unknown option " + option.option);
    }
  }
  std::optional<OpenTable> table =
      OpenTable::Open(args.positional[0], QM_READONLY, OpenTable::Tags::kLeaveClosed);
  if (!table) return kExitTableError;
  for (const std::string& order : orders) {
    if (!table->UseOrder(order)) return kExitTableError;
  }
  for (const auto& [alias, field] : aliases) {
    std::optional<FieldInfo> info = table->NamedField("filter-builder", field);
    // NamedField reports the problem itself, so only the exit code is returned here.
    if (!info) return kExitUsage;
    // Only a return of exactly 1 counts as success.
    if (qm_FilterAlias(alias.c_str(), info->name.c_str()) != 1) {
      return ReportEngineError("cannot list the alias " + alias);
    }
  }
  // The dialog writes the built expression into this fixed 1024-byte buffer, whose size is passed
  // with it.
  char built[1024];
  const int32_t answer = qm_FilterDialog(text != nullptr ? text->c_str() : nullptr, nullptr,
                                         orders.empty() ? 0 : 1, built, sizeof built);
  if (answer < 0) return ReportEngineError("cannot show the filter builder");
  // A cancelled dialog exits with kExitTableError and prints nothing.
  if (answer == 0) return kExitTableError;  // cancelled: nothing is printed
  std::printf("%s\n", built);
  return kExitOk;
}

}  // namespace qrd
