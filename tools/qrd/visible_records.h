// The options that decide which records of a table a command sees, and in
// which order: --order ORDER, --filter EXPR and --scope TOP[,BOTTOM]. The
// filter and the scope are handed to the table driver, which passes over
// the records they exclude while the command walks the table.
#pragma once

#include <string_view>

#include "tools/qrd/command_line.h"
#include "tools/qrd/open_table.h"

namespace qrd {

// Applies the options to the open table (selecting it). Returns kExitOk, or
// the exit code after reporting the problem as an error of `command`.
int RestrictRecords(std::string_view command, const OpenTable& table, const CommandArgs& args);

}  // namespace qrd
