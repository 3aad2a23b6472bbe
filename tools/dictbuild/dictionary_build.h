// One dictionary table built from its source: read, convert, order, write,
// then the index tags and the encryption.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/dictbuild/ansi_conversion.h"
#include "tools/dictbuild/source_reading.h"
#include "tools/dictbuild/table_entries.h"

namespace rure::dictbuild {

struct BuildRequest {
  SourceKind kind = SourceKind::kTrans;
  std::string input;      // trans file, or dictd index file
  std::string tablePath;  // the DBF file to write
  LanguageNames languages;
  HeadwordSide headwords = HeadwordSide::kMother;  // FreeDict only
};

struct BuildResult {
  std::string error;                  // empty on success
  std::vector<std::string> warnings;  // steps left out (encryption)
  SourceStats source;
  int64_t sourceEntries = 0;
  int64_t records = 0;
  EntryCounts counts;
  AnsiConversion conversion;
  bool encrypted = false;
};

// Progress: a stage name ("reading", "writing records", ...) and, where the
// stage knows it, the percentage done (else -1).
using StageProgress = std::function<void(const std::string& stage, int percent)>;

BuildResult BuildDictionary(const BuildRequest& request, const StageProgress& progress);

}  // namespace rure::dictbuild
