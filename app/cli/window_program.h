// The window of the program lives in a library of its own, loaded only when
// the window is wanted, so that the terminal modes never map Qt.
#pragma once

namespace rure::cli {

// The library's file name and the function it exports:
//   extern "C" int RureredadedWindowMain(int argc, char** argv)
inline constexpr const char* kWindowLibraryName = "librureredaded_window.so";
inline constexpr const char* kWindowEntryName = "RureredadedWindowMain";
inline constexpr int kWindowNotLoaded = 2;

// Loads the window library (beside the program, else in ../lib beside it)
// and runs the window program with these arguments. Returns its exit
// status, or 2 with a message on standard error when it cannot be loaded.
int RunWindowProgram(int argc, char** argv);

}  // namespace rure::cli
