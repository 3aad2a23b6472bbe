/*
 * Loads a program part from a shared library next to the executable, or in ../lib beside it, and
 * runs its entry with the process's arguments. If it cannot, it prints one message naming what
 * failed and returns the caller's failure status.
 */
#include "app/cli/program_library.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/dynamic_library.h"

namespace rure::cli {

int RunFromProgramLibrary(const char* libraryName, const char* entryName, const char* what,
                          int failureStatus, int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path programDirectory = fs::path(platform::ModuleFileName(nullptr)).parent_path();
  std::string problem;
  // The first candidate that exists is used; if it fails to load or lacks the entry, the search
  // stops there and the other candidate is not tried.
  for (const fs::path& candidate : {programDirectory / libraryName,
                                    programDirectory.parent_path() / "lib" / libraryName}) {
    std::error_code error;
    if (!fs::exists(candidate, error)) continue;
    void* library = platform::LoadLibrary(candidate.string());
    if (!library) {
      problem = platform::LastLibraryError();
      break;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(platform::GetProcAddress(library, entryName));
    if (!entry) {
      problem = std::string(entryName) + " is missing in " + candidate.string();
      break;
    }
    // The library stays loaded until the process ends: its own exit
    // handlers (Qt's among them) still run from it.
    return entry(argc, argv);
  }
  // An empty problem here means neither candidate existed.
  if (problem.empty()) {
    problem = std::string(libraryName) + " is not installed beside " + programDirectory.string();
  }
  std::cerr << "rureredaded: error 1: " << what << ": " << problem << "\n";
  return failureStatus;
}

}  // namespace rure::cli
