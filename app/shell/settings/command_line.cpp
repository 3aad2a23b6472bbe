/*
 * Turns the argument list into the four flags of CommandLineWords. Three flags come from a
 * substring search in the ASCII lower-cased join of the first ten arguments; AUTOSTART comes from
 * an upper-cased search in each single argument.
 */
#include "app/shell/settings/command_line.h"

#include <algorithm>

#include "app/shell/settings/settings_text.h"
#include "platform/ascii_case.h"

namespace rure::shell {
namespace {

constexpr size_t kJoinedArguments = 10;

}  // namespace

CommandLineWords ReadCommandLine(const std::vector<std::string>& arguments) {
  std::string joined;
  for (size_t i = 0; i < std::min(arguments.size(), kJoinedArguments); ++i) {
    joined += platform::AsciiLowered(arguments[i]);
  }
  CommandLineWords words;
  words.service = joined.find("service") != std::string::npos;
  words.newService = joined.find("newservice") != std::string::npos;
  words.noInfo = joined.find("noinfo") != std::string::npos;
  // This scans every argument, not only the first ten, and never across argument boundaries.
  words.autostart = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
    return AsciiUppered(a).find("AUTOSTART") != std::string::npos;
  });
  return words;
}

}  // namespace rure::shell
