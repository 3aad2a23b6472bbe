// The command lines that hand a hotkey's work to the running program, for
// desktops without global hotkeys (Wayland) and for users who bind keys in
// their desktop's own shortcut settings:
//   rureredaded --show          brings the main window up
//   rureredaded --capture 1|2   copies the selection of the window in front
//                               and looks it up in language 1 or 2
// When no instance runs yet, the program starts and does the same itself.
#pragma once

#include <string>
#include <vector>

namespace rure::desktop {

struct DesktopCall {
  enum class Kind { kNone, kShow, kCapture };
  Kind kind = Kind::kNone;
  int side = 0;        // 1 or 2 for kCapture
  std::string error;   // not empty: the arguments name a call but are wrong
};

// Arguments without the program name. kNone unless the first argument is
// --show or --capture (also written --capture=N).
DesktopCall ParseDesktopCall(const std::vector<std::string>& arguments);

extern const char* const kDesktopCallUsage;

}  // namespace rure::desktop
