// Reading a whole dictionary source into entries.
#pragma once

#include <cstdint>
#include <string>

#include "tools/dictbuild/freedict_parser.h"
#include "tools/dictbuild/source_entry.h"

namespace rure::dictbuild {

enum class SourceKind { kTrans, kFreedict };

struct SourceStats {
  int64_t units = 0;      // lines of a trans file, articles of a dictd database
  int64_t malformed = 0;  // lines or index lines that gave nothing
  int64_t empty = 0;      // articles without a translation
};

// The dictd text that belongs to an index file: "X.index" gives
// "X.dict.dz", or "X.dict" when only that exists.
std::string DictdTextPath(const std::string& indexPath);

// Throws std::runtime_error when the source cannot be read.
SourceEntries ReadTransFile(const std::string& path, SourceStats& stats);
SourceEntries ReadFreedictDatabase(const std::string& indexPath, HeadwordSide side,
                                   SourceStats& stats);

}  // namespace rure::dictbuild
