// The entry of the info download library, which the program `rureredaded`
// loads for --fetch-info (fetch_info_command.h), so that a terminal lookup
// never maps libcurl.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/fetch_info_command.h"

extern "C" __attribute__((visibility("default"))) int RureredadedFetchInfoMain(int argc,
                                                                               char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return rure::cli::RunFetchInfo(arguments, std::cout, std::cerr);
}
