// The trainer take-over from the terminal: the program's start-up as far as
// a lookup needs it, the full lookup, then the same take-over command as the
// window's, with the collection and lesson given instead of chosen.
#pragma once

#include <ostream>

#include "app/cli/take_over_arguments.h"

namespace rure::cli {

// Card texts go to out; messages and problems to err, in UTF-8. The table
// engine must be bound.
int RunTakeOver(const TakeOverArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace rure::cli
