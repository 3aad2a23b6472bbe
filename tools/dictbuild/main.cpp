// rure-dictbuild: builds the dictionary tables from Debian's dictionary
// packages and registers them for the program.
#include <chrono>
#include <filesystem>
#include <iostream>

#include "engine/qrd60.h"
#include "platform/code_page.h"
#include "platform/registry_store.h"
#include "tools/dictbuild/build_report.h"
#include "tools/dictbuild/command_line.h"

namespace {

using namespace rure::dictbuild;

// Creates the table's directory, times the build and prints the report. The exit code is 1 exactly
// when the result carries an error.
int Build(const BuildRequest& request) {
  std::error_code error;
  // The error is ignored: a directory that cannot be made shows up later as the build's own
  // "cannot create" failure.
  std::filesystem::create_directories(std::filesystem::path(request.tablePath).parent_path(), error);
  std::cerr << "building " << request.tablePath << " ("
            << platform::AnsiToUtf8(request.languages.foreign) << ")\n";
  const auto started = std::chrono::steady_clock::now();
  const BuildResult result = BuildDictionary(request, TerminalProgress(std::cerr));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  PrintBuildReport(result, seconds, std::cerr);
  return result.error.empty() ? 0 : 1;
}

// The exit code is 1 when any dictionary failed, else 0; the failure count goes to stderr.
int Install(const InstallOptions& options) {
  platform::RegistryStore& registry = platform::Registry();
  std::cerr << "installing dictionaries into " << options.dataDir << " (registry "
            << registry.file_path() << ")\n";
  const int failures = InstallDictionaries(options, registry, std::cerr);
  if (failures > 0) std::cerr << failures << " dictionaries failed to build\n";
  return failures > 0 ? 1 : 0;
}

}  // namespace

// Exit codes: 2 for a bad command line, with the usage on stderr; 0 for help, with the usage on
// stdout; otherwise whatever the chosen mode returns.
int main(int argc, char** argv) {
  const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!command.error.empty()) {
    std::cerr << "rure-dictbuild: " << command.error << "\n" << kUsage;
    return 2;
  }
  if (command.mode == Mode::kHelp) {
    std::cout << kUsage;
    return 0;
  }
  // Set once before either mode makes any engine call.
  qm_ErrorLevel(0);
  return command.mode == Mode::kBuild ? Build(command.build) : Install(command.install);
}
