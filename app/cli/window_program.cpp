#include "app/cli/window_program.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/dynamic_library.h"

namespace rure::cli {

int RunWindowProgram(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path programDirectory = fs::path(platform::ModuleFileName(nullptr)).parent_path();
  std::string problem;
  for (const fs::path& candidate : {programDirectory / kWindowLibraryName,
                                    programDirectory.parent_path() / "lib" / kWindowLibraryName}) {
    std::error_code error;
    if (!fs::exists(candidate, error)) continue;
    void* library = platform::LoadLibrary(candidate.string());
    if (!library) {
      problem = platform::LastLibraryError();
      break;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(platform::GetProcAddress(library, kWindowEntryName));
    if (!entry) {
      problem = std::string(kWindowEntryName) + " is missing in " + candidate.string();
      break;
    }
    // The library stays loaded until the process ends: Qt's own exit
    // handlers still run from it.
    return entry(argc, argv);
  }
  if (problem.empty()) {
    problem = std::string(kWindowLibraryName) + " is not installed beside " +
              programDirectory.string() + " (a build without the window program)";
  }
  std::cerr << "rureredaded: error 1: the window cannot be opened: " << problem
            << "\nThe terminal modes still work; see rureredaded --help.\n";
  return 2;
}

}  // namespace rure::cli
