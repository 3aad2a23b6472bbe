// The user's configuration folder after the XDG base-directory rules, the one
// place every part of the system looks it up.
#pragma once

#include <string>

namespace platform {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (HOME
// from the environment when absolute, else from the password database);
// empty when neither is known. Relative values are ignored, as the XDG rules
// ask.
std::string ConfigDirectory();

}  // namespace platform
