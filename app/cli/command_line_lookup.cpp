/*
 * Runs the terminal lookup and the take-over from the raw `argv`. Each entry point copies the
 * arguments after the program name and parses them. It then prints the usage for help or wrong
 * arguments, binds the table engine, and hands the standard streams to `RunLookup` or
 * `RunTakeOver`. Arguments are checked before the engine is bound, so help and argument errors
 * work even when no engine can be loaded.
 */
#include "app/cli/command_line_lookup.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/lookup_arguments.h"
#include "app/cli/lookup_program.h"
#include "app/cli/speak_arguments.h"
#include "app/cli/take_over_arguments.h"
#include "app/cli/take_over_program.h"
#include "app/desktop/desktop_call.h"
#include "tables/engine_binding.h"
#include "tables/fatal_exit.h"

namespace rure::cli {

// Binds the table engine; an engine that cannot be loaded is reported here,
// with this program's exit status, instead of ending the process from inside
// the binding.
bool BindTableEngine() {
  std::string engineProblem;
  // The handler stores the engine's fatal message in the local string instead of letting the
  // binding end the process.
  orrery::SetFatalHandler([&engineProblem](const std::string& message) { engineProblem = message; });
  const bool bound = orrery::BindEngineStrictly();
  // The handler holds a reference to `engineProblem`, so it is cleared at once; a later fatal
  // message would otherwise write into a local that is gone.
  orrery::SetFatalHandler({});
  if (!bound) {
    std::cerr << "rureredaded: " << engineProblem << "\n";
    return false;
  }
  orrery::Engine().qm_ErrorLevel(0);
  return true;
}

int RunCommandLineLookup(int argc, char** argv) {
  // With `argc` 0 the range is empty instead of starting one past the end of `argv`.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const LookupArguments arguments = ParseLookupArguments(args);
  if (!arguments.error.empty()) {
    std::cerr << "rureredaded: " << arguments.error << "\n"
              << kLookupUsage << kSpeakUsage << kTakeOverUsage << desktop::kDesktopCallUsage;
    return kCannotLookUp;
  }
  if (arguments.mode == LookupMode::kHelp) {
    std::cout << kLookupUsage << kSpeakUsage << kTakeOverUsage << desktop::kDesktopCallUsage;
    return kRowsFound;
  }
  if (!BindTableEngine()) return kCannotLookUp;
  // `isatty` returns 1 only when standard output is a terminal; `RunLookup` then names the
  // dictionary and side on standard error.
  return RunLookup(arguments, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
}

int RunCommandLineTakeOver(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const TakeOverArguments arguments = ParseTakeOverArguments(args);
  // Help is tested before the error here, so `--help` prints the usage to standard output and
  // exits with `kCardWritten` even if an error was also recorded.
  if (arguments.help) {
    std::cout << kTakeOverUsage;
    return kCardWritten;
  }
  if (!arguments.error.empty()) {
    std::cerr << "rureredaded: " << arguments.error << "\n" << kTakeOverUsage;
    return kTakeOverCannotRun;
  }
  if (!BindTableEngine()) return kTakeOverCannotRun;
  return RunTakeOver(arguments, std::cout, std::cerr);
}

}  // namespace rure::cli
