// The info picture's download from the terminal:
//   rureredaded --fetch-info [--force] [noinfo]
// runs the same steps as the window program (app/online/info_download.h)
// with the settings of the registry, prints each step, and exits 0 when the
// picture was fetched or none is due, 1 with the error text on failure, 2
// after wrong arguments. --force leaves the 14-day rule out.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace rure::cli {

inline constexpr int kFetchInfoDone = 0;
inline constexpr int kFetchInfoFailed = 1;
inline constexpr int kFetchInfoWrongArguments = 2;

// The library that holds the download and its entry, an
// `extern "C" int (int argc, char** argv)` that runs RunFetchInfo.
inline constexpr const char* kFetchInfoLibraryName = "librureredaded_fetch.so";
inline constexpr const char* kFetchInfoEntryName = "RureredadedFetchInfoMain";

// Whether the arguments (without the program name) ask for --fetch-info.
inline bool WantsFetchInfo(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--fetch-info") != args.end();
}

int RunFetchInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kFetchInfoUsage;

}  // namespace rure::cli
