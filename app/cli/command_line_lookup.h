// The entry point of a lookup from the terminal. The program's main calls it
// when WantsCommandLineLookup (lookup_arguments.h) holds for its arguments.
#pragma once

namespace rure::cli {

// Parses the arguments (argv[0] is the program), binds the table engine and
// runs the lookup; prints the usage for --help and after wrong arguments.
// Returns the exit status (lookup_program.h).
int RunCommandLineLookup(int argc, char** argv);

// The same for a take-over (WantsTakeOver, take_over_arguments.h); returns
// its exit status.
int RunCommandLineTakeOver(int argc, char** argv);

// Binds the table engine; an engine that cannot be loaded is reported on
// standard error. Errors of the engine then come back as results.
bool BindTableEngine();

}  // namespace rure::cli
