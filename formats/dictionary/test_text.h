// Tests write Windows-1252 text as readable UTF-8 literals and convert it.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace rure::dictionary {

inline std::string Ansi(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }

}  // namespace rure::dictionary
