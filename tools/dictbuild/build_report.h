// The report of one build, written for the person running the builder.
#pragma once

#include <ostream>

#include "tools/dictbuild/dictionary_build.h"

namespace rure::dictbuild {

void PrintBuildReport(const BuildResult& result, double seconds, std::ostream& out);

// Progress lines on a terminal: "\r<stage> 45%", one line per stage.
StageProgress TerminalProgress(std::ostream& out);

}  // namespace rure::dictbuild
