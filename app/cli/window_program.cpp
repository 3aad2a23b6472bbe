#include "app/cli/window_program.h"

#include <iostream>

#include "app/cli/program_library.h"

namespace rure::cli {

int RunWindowProgram(int argc, char** argv) {
  const int status = RunFromProgramLibrary(kWindowLibraryName, kWindowEntryName,
                                           "the window cannot be opened", kWindowNotLoaded, argc,
                                           argv);
  if (status == kWindowNotLoaded) {
    std::cerr << "The terminal modes still work; see rureredaded --help.\n";
  }
  return status;
}

}  // namespace rure::cli
