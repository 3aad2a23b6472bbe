// The commands of qrd: one function per command, each in a file of its own,
// and the table that names them with their help texts.
#pragma once

#include <string_view>
#include <vector>

#include "tools/qrd/command_line.h"

namespace qrd {

// Each command gets the words after its name and returns the exit code.
int RunInfo(const CommandArgs& args);
int RunCreate(const CommandArgs& args);
int RunDump(const CommandArgs& args);
int RunAppend(const CommandArgs& args);
int RunReplace(const CommandArgs& args);
int RunDelete(const CommandArgs& args);
int RunRecall(const CommandArgs& args);
int RunPack(const CommandArgs& args);
int RunZap(const CommandArgs& args);
int RunPutBlob(const CommandArgs& args);
int RunGetBlob(const CommandArgs& args);
int RunEval(const CommandArgs& args);
int RunIndex(const CommandArgs& args);
int RunSeek(const CommandArgs& args);
int RunCheck(const CommandArgs& args);
int RunEncrypt(const CommandArgs& args);
int RunDecrypt(const CommandArgs& args);
int RunQuery(const CommandArgs& args);
int RunCount(const CommandArgs& args);
int RunLocate(const CommandArgs& args);
int RunFilterBuilder(const CommandArgs& args);
int RunExport(const CommandArgs& args);
int RunImport(const CommandArgs& args);
int RunCopy(const CommandArgs& args);

struct Command {
  std::string_view name;
  int (*run)(const CommandArgs& args);
  std::string_view usage;    // "info TABLE"
  std::string_view summary;  // one line for the overview
  std::string_view details;  // the rest of `qrd help COMMAND`
};

const std::vector<Command>& AllCommands();
const Command* FindCommand(std::string_view name);

// The overview printed by `qrd --help`.
void PrintOverview();
// The full help of one command.
void PrintCommandHelp(const Command& command);

}  // namespace qrd
