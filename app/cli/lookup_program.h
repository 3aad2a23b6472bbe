// A lookup from the terminal: the program's start-up as far as a lookup
// needs it (settings, dialog language, dictionary), then the same lookup
// code as the main window, printed row by row.
#pragma once

#include <ostream>

#include "app/cli/lookup_arguments.h"

namespace rure::cli {

// Exit statuses.
inline constexpr int kRowsFound = 0;
inline constexpr int kNothingFound = 1;
inline constexpr int kCannotLookUp = 2;  // wrong arguments, no usable dictionary

// Runs a lookup or reverse search (arguments.mode must not be kHelp).
// Result rows, then (for a lookup) the hit-count label go to out, one per
// line; notices and problems go to err. All text is written in UTF-8.
// The table engine must be bound.
// With `outputIsTerminal` (a person reads the output) the dictionary and
// search side used are named on err first, since without --section and
// --side they are the ones last chosen in the window. kList prints the
// installed dictionaries instead: section|TextM|TextF.
int RunLookup(const LookupArguments& arguments, std::ostream& out, std::ostream& err,
              bool outputIsTerminal = false);

}  // namespace rure::cli
