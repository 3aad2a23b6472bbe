// qrd: reads and changes DBF tables through the table engine.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_password.h"

namespace {

int Help(int argc, char** argv) {
  if (argc < 3) {
    qrd::PrintOverview();
    return qrd::kExitOk;
  }
  const qrd::Command* command = qrd::FindCommand(argv[2]);
  if (!command) {
    std::fprintf(stderr, "qrd: unknown command '%s'; 'qrd --help' lists the commands.\n", argv[2]);
    return qrd::kExitUsage;
  }
  qrd::PrintCommandHelp(*command);
  return qrd::kExitOk;
}

// Every command's output is checked as a whole at the end: what is still
// buffered is written and standard output is closed, and a failure there (a
// full disk, a closed pipe) makes the exit code non-zero, whatever the
// command itself reported.
int FinishOutput(int code) {
  const bool failed = std::ferror(stdout) != 0;
  errno = 0;
  const bool closeFailed = std::fclose(stdout) != 0;
  if (!failed && !closeFailed) return code;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "qrd: cannot write the output: %s\n", std::strerror(error));
  return code == qrd::kExitOk ? qrd::kExitTableError : code;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: qrd COMMAND TABLE [ARGUMENTS...]\n'qrd --help' lists the commands.\n");
    return qrd::kExitUsage;
  }
  std::string_view name = argv[1];
  if (name == "help" || qrd::IsHelpOption(name)) return Help(argc, argv);

  const qrd::Command* command = qrd::FindCommand(name);
  if (!command) {
    std::fprintf(stderr, "qrd: unknown command '%s'; 'qrd --help' lists the commands.\n", argv[1]);
    return qrd::kExitUsage;
  }
  std::vector<char*> words(argv, argv + argc);
  if (std::string problem; !qrd::TakeTablePassword(words, 2, &problem)) {
    return qrd::ReportUsageError(name, problem);
  }
  for (size_t i = 2; i < words.size(); ++i) {
    if (qrd::IsHelpOption(words[i])) {
      qrd::PrintCommandHelp(*command);
      return qrd::kExitOk;
    }
  }
  qrd::PrepareEngine();
  return command->run(qrd::SplitArgs(static_cast<int>(words.size()), words.data(), 2));
}

}  // namespace

int main(int argc, char** argv) { return FinishOutput(Run(argc, argv)); }
