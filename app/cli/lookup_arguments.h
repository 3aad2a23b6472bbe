// The command line of the lookup from a terminal:
//   rureredaded --lookup WORD [--side 1|2] [--section NAME] [--filter N] [--auto]
//   rureredaded --reverse HEADWORD [--side 1|2] [--section NAME]
//   rureredaded --list
//   rureredaded --help
// Words arrive in UTF-8 and stay so here; the lookup converts them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rure::cli {

enum class LookupMode {
  kHelp,
  kLookup,   // the full lookup of the main window, or with --auto the automatic one
  kReverse,  // the reverse search of one headword
  kList,     // the installed dictionaries
};

struct LookupArguments {
  LookupMode mode = LookupMode::kHelp;
  std::string word;                    // UTF-8
  std::optional<int> side;             // 1 or 2; none: the saved search side
  std::optional<std::string> section;  // registry section; none: the saved one
  int filter = 0;                      // word-type filter 0 to 11
  bool automatic = false;              // --auto
  std::string error;                   // not empty: the arguments were wrong
};

// Arguments without the program name. No arguments, or --help anywhere, ask
// for the usage.
// A lookup, a reverse search and the list exclude each other; --filter and
// --auto belong to the lookup only. Words and section names must be valid
// UTF-8.
LookupArguments ParseLookupArguments(const std::vector<std::string>& args);

// Whether a command line asks for a lookup from the terminal (or its usage)
// rather than for the window: any argument that begins with "--", or "-h".
// The program's own words ("service", "noinfo", ...) never do.
bool WantsCommandLineLookup(const std::vector<std::string>& args);

extern const char* const kLookupUsage;

// Whether text is valid UTF-8 (no stray, overlong or surrogate sequences).
bool IsValidUtf8(std::string_view text);

}  // namespace rure::cli
