// The program's help: one HTML page per help topic ("2000.html") in the
// folder "help" of the program's directory, with "index.html" as contents.
#pragma once

#include <filesystem>

namespace rure::shell {

inline constexpr const char* kHelpFolder = "help";

// The page of a topic in the help folder; the contents page for a topic
// without a page of its own; empty when neither exists.
std::filesystem::path HelpPagePath(const std::filesystem::path& helpFolder, int topic);

}  // namespace rure::shell
