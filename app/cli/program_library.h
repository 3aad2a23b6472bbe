// Parts of the program that need libraries a terminal lookup should not map
// (Qt for the window, libcurl for the info download) live in libraries of
// their own beside the program, loaded only when they are wanted.
#pragma once

namespace rure::cli {

// Loads `libraryName` (beside the program, else in ../lib beside it), and
// runs its function `entryName`, an `extern "C" int (int argc, char** argv)`,
// with these arguments. Returns its exit status, or `failureStatus` with a
// message on standard error naming `what` when it cannot be loaded.
int RunFromProgramLibrary(const char* libraryName, const char* entryName, const char* what,
                          int failureStatus, int argc, char** argv);

}  // namespace rure::cli
