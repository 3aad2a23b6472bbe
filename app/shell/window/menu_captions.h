// Access keys of menu captions.
#pragma once

#include <string>
#include <string_view>

namespace rure::shell {

// The file menu's caption in the German dialog language: every "&" removed
// and one put after the first letter ("&Datei" gives "D&atei"), because
// Alt+D belongs to the search page "&Deutsch".
std::string GermanFileMenuCaption(std::string_view caption);

}  // namespace rure::shell
