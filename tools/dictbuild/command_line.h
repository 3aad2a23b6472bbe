// The command line of rure-dictbuild.
#pragma once

#include <string>
#include <vector>

#include "tools/dictbuild/dictionary_build.h"
#include "tools/dictbuild/install.h"

namespace rure::dictbuild {

enum class Mode { kHelp, kBuild, kInstall };

struct CommandLine {
  Mode mode = Mode::kHelp;
  BuildRequest build;      // kBuild
  InstallOptions install;  // kInstall
  std::string error;       // non-empty: the arguments were wrong
};

// Arguments without the program name. A build names its source kind, input
// and output directory; the table's file name, language name and headword
// side default to the catalog's entry for the input's file name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace rure::dictbuild
