// The command line of the trainer take-over from the terminal:
//   rureredaded --take-over WORD --collection NAME --lesson N [--side 1|2]
//                                [--row K] [--section NAME]
// WORD is looked up with the full lookup; result row K (from 1) becomes a
// card of lesson N of collection NAME. Words arrive in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rure::cli {

struct TakeOverArguments {
  bool help = false;
  std::string word;                    // UTF-8
  std::string collection;              // DATEI of the collection list
  int lesson = 0;                      // 1 to 200
  std::optional<int> side;             // 1 or 2; none: the saved search side
  int row = 1;                         // the result row taken, from 1
  std::optional<std::string> section;  // registry section; none: the saved one
  std::string error;                   // not empty: the arguments were wrong
};

// Whether the arguments ask for a take-over (--take-over anywhere).
bool WantsTakeOver(const std::vector<std::string>& args);

// Arguments without the program name.
TakeOverArguments ParseTakeOverArguments(const std::vector<std::string>& args);

extern const char* const kTakeOverUsage;

// Exit statuses.
inline constexpr int kCardWritten = 0;
inline constexpr int kTakeOverRefused = 1;  // a message of the take-over was shown
inline constexpr int kTakeOverCannotRun = 2;

}  // namespace rure::cli
