// The start of the desktop program: the application, the one-instance
// test, settings, dialog language, the dictionary, the main window, and the
// event loop until the main window closes.
#pragma once

namespace rure::gui {

// Returns the program's exit status. With --show or --capture 1|2 a running
// instance is asked to do it; when none runs, this one starts and does it
// itself.
int RunWindowProgram(int argc, char** argv);

}  // namespace rure::gui
