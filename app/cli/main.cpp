// rureredaded: the dictionary. With terminal options (--lookup, --reverse,
// --help, see lookup_arguments.h; --fetch-info, see fetch_info_command.h;
// --speak, see speak_arguments.h; --take-over, see take_over_arguments.h) it
// answers on the terminal without loading Qt; otherwise it loads the window
// program and runs it, also for --show and --capture (desktop_call.h), which
// hand the hotkeys' work to the running window.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command_line_lookup.h"
#include "app/cli/fetch_info_command.h"
#include "app/cli/lookup_arguments.h"
#include "app/cli/program_library.h"
#include "app/cli/speak_arguments.h"
#include "app/cli/take_over_arguments.h"
#include "app/cli/window_program.h"
#include "app/desktop/desktop_call.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const rure::desktop::DesktopCall call = rure::desktop::ParseDesktopCall(arguments);
  if (!call.error.empty()) {
    std::fprintf(stderr, "rureredaded: %s\nUsage:\n%s", call.error.c_str(),
                 rure::desktop::kDesktopCallUsage);
    return 2;
  }
  if (call.kind != rure::desktop::DesktopCall::Kind::kNone) {
    return rure::cli::RunWindowProgram(argc, argv);
  }
  if (rure::cli::WantsFetchInfo(arguments)) {
    return rure::cli::RunFromProgramLibrary(
        rure::cli::kFetchInfoLibraryName, rure::cli::kFetchInfoEntryName,
        "the info download cannot be loaded", rure::cli::kFetchInfoFailed, argc, argv);
  }
  if (rure::cli::WantsSpeech(arguments)) {
    return rure::cli::RunFromProgramLibrary(
        rure::cli::kSpeakLibraryName, rure::cli::kSpeakEntryName,
        "speech output cannot be loaded", rure::cli::kSpeakCannotStart, argc, argv);
  }
  if (rure::cli::WantsTakeOver(arguments)) return rure::cli::RunCommandLineTakeOver(argc, argv);
  if (rure::cli::WantsCommandLineLookup(arguments)) {
    return rure::cli::RunCommandLineLookup(argc, argv);
  }
  return rure::cli::RunWindowProgram(argc, argv);
}
