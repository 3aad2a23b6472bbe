// The entry of the speech library, which the program `rureredaded` loads
// for --speak (speak_arguments.h), so that a terminal lookup never maps the
// sound libraries.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command_line_lookup.h"
#include "app/cli/lookup_arguments.h"
#include "app/cli/speak_arguments.h"
#include "app/cli/speak_program.h"

extern "C" __attribute__((visibility("default"))) int RureredadedSpeakMain(int argc, char** argv) {
  using namespace rure::cli;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const SpeakArguments arguments = ParseSpeakArguments(args);
  if (!arguments.error.empty()) {
    std::cerr << "rureredaded: " << arguments.error << "\n" << kLookupUsage << kSpeakUsage;
    return kSpeakCannotStart;
  }
  if (arguments.help) {
    std::cout << kLookupUsage << kSpeakUsage;
    return 0;
  }
  if (!BindTableEngine()) return kSpeakCannotStart;
  return RunSpeak(arguments, std::cout, std::cerr);
}
