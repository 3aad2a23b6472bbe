/*
 * Applies --order, --filter and --scope to an open table in that order. The order is set first;
 * then the table's area is selected so the filter and scope calls act on it. Both the filter and
 * the scope are converted from UTF-8 to Windows-1252 before they reach the engine.
 */
#include "tools/qrd/visible_records.h"

#include <optional>
#include <string>

#include "tools/qrd/table_text.h"

namespace qrd {

int RestrictRecords(std::string_view command, const OpenTable& table, const CommandArgs& args) {
  const std::string* order = args.Value("--order");
  const std::string* scope = args.Value("--scope");
  // This is checked before anything touches the table, so the misuse leaves it unchanged.
  if (scope != nullptr && order == nullptr) {
    return ReportUsageError(command, "--scope needs --order");
  }
  if (order != nullptr && !table.UseOrder(*order)) return kExitTableError;
  qm_Select(table.area());
  if (const std::string* filter = args.Value("--filter")) {
    std::optional<std::string> text = Utf8ToTable(*filter);
    if (!text) return ReportUsageError(command, "Windows-1252 cannot hold the filter");
    if (qm_SetFilter(text->c_str()) == 0) return ReportEngineError("cannot use the filter");
  }
  if (scope != nullptr) {
    std::optional<std::string> text = Utf8ToTable(*scope);
    if (!text) return ReportUsageError(command, "Windows-1252 cannot hold the scope");
    // The scope is split at the first comma: "A,B" gives top A and bottom B, "A" passes no bottom,
    // and "A,B,C" gives a bottom of "B,C".
    const size_t comma = text->find(',');
    const std::string top = text->substr(0, comma);
    const std::optional<std::string> bottom =
        comma == std::string::npos ? std::nullopt : std::optional<std::string>(text->substr(comma + 1));
    if (qm_SetScope(top.c_str(), bottom ? bottom->c_str() : nullptr) == 0) {
      return ReportEngineError("cannot set the scope");
    }
  }
  return kExitOk;
}

}  // namespace qrd
