// rureredaded: for now the lookup from the terminal (see lookup_arguments.h).
#include "app/cli/command_line_lookup.h"

int main(int argc, char** argv) { return rure::cli::RunCommandLineLookup(argc, argv); }
