// Writing the settings back to the registry.
#pragma once

#include <string_view>

#include "app/shell/settings/dictionary_discovery.h"
#include "app/shell/settings/settings.h"

namespace rure::shell {

// `Section` becomes the open dictionary's section when the list has a current
// dictionary (else it keeps the section saved before). Then the values of the
// settings key are written, and the start with the desktop session is
// switched on or off (autostart.h) for `programFile`. Failures are ignored.
void SaveSettings(Settings& settings, const DictionaryList& list, std::string_view programFile);

}  // namespace rure::shell
