// The words of the program's command line.
#pragma once

#include <string>
#include <vector>

namespace rure::shell {

struct CommandLineWords {
  bool service = false;     // "service": the hit-count label flips the square-note switch
  bool newService = false;  // "newservice": the tabbed layout and its dictionary discovery
  bool noInfo = false;      // "noinfo": no info picture
  bool autostart = false;   // "AUTOSTART": start minimised to the notification area
};

// `arguments` are the program's arguments without the program name.
// Arguments 1 to 10 are lower-cased (ASCII) and joined without separators;
// the words are looked for anywhere in the joined text, so "newservice" also
// sets `service`, and "ser" "vice" as two arguments make "service". AUTOSTART
// is looked for in each argument, upper-cased, however many there are.
CommandLineWords ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace rure::shell
