// The entry of the window library, which the program `rureredaded` loads
// when it starts the window (app/cli/window_program.h).
#include "app/gui/program_start.h"

extern "C" __attribute__((visibility("default"))) int RureredadedWindowMain(int argc, char** argv) {
  return rure::gui::RunWindowProgram(argc, argv);
}
