// The info picture's download from the terminal:
//   rureredaded --fetch-info [--force] [noinfo]
// runs the same steps as the window program (app/online/info_download.h)
// with the settings of the registry, prints each step, and exits 0 when the
// picture was fetched or none is due, 1 with the error text on failure, 2
// after wrong arguments. --force leaves the 14-day rule out.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rure::cli {

inline constexpr int kFetchInfoDone = 0;
inline constexpr int kFetchInfoFailed = 1;
inline constexpr int kFetchInfoWrongArguments = 2;

// Whether the arguments (without the program name) ask for --fetch-info.
bool WantsFetchInfo(const std::vector<std::string>& args);

int RunFetchInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kFetchInfoUsage;

}  // namespace rure::cli
