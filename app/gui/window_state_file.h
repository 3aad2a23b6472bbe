// A small text file that tells a test driving the real window what the
// window shows: its title, the search edit and its selection, the number of
// result rows and the first row, the search side, the hotkeys' grabs and the
// tray. Written when the environment names the file
// (RUREREDADED_STATE_FILE), each time the window was shown or a lookup
// filled the list; nothing is written otherwise.
#pragma once

#include <filesystem>
#include <string>

namespace rure::shell {
class TWBuchDialog;
}

namespace rure::gui {

inline constexpr const char* kStateFileVariable = "RUREREDADED_STATE_FILE";

// The file's text, one "name=value" line each (UTF-8).
std::string WindowStateText(rure::shell::TWBuchDialog& window);

// The file named by the environment, or an empty path.
std::filesystem::path WindowStateFile();

// Writes the window's state when the environment names a file; the file is
// replaced whole, so a reader never sees half of it.
void WriteWindowState(rure::shell::TWBuchDialog& window);

// When the environment names a file: writes the state again after every
// lookup and whenever the window was shown, hidden, minimised or restored.
void WatchWindowState(rure::shell::TWBuchDialog& window);

}  // namespace rure::gui
