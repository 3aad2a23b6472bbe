// rureredaded: the dictionary's window; with lookup options, the lookup
// from the terminal.
#include <string>
#include <vector>

#include "app/gui/program_start.h"

#ifdef RURE_WITH_COMMAND_LINE_LOOKUP
#include "app/cli/command_line_lookup.h"
#include "app/cli/lookup_arguments.h"
#endif

int main(int argc, char** argv) {
#ifdef RURE_WITH_COMMAND_LINE_LOOKUP
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (rure::cli::WantsCommandLineLookup(arguments)) {
    return rure::cli::RunCommandLineLookup(argc, argv);
  }
#endif
  return rure::gui::RunWindowProgram(argc, argv);
}
