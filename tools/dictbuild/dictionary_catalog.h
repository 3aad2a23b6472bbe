// The dictionaries the builder knows: which Debian package gives each one,
// the registry section it is installed under and its table's file name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/dictbuild/freedict_parser.h"
#include "tools/dictbuild/source_reading.h"

namespace rure::dictbuild {

struct CatalogSource {
  SourceKind kind;
  std::string input;  // trans file or dictd index file
};

struct CatalogEntry {
  std::string section;    // registry section, ASCII ("Franzoesisch")
  std::string textForeign;  // TextF, Windows-1252 ("Französisch")
  std::string tableFile;  // "DEUFRA.DBF"; a Latin table's name begins with "L"
  HeadwordSide headwords;
  std::vector<CatalogSource> sources;  // the first one that exists is used
};

inline constexpr const char* kDebianShareDir = "/usr/share";

// The dictionaries built from the packages trans-de-en and
// dict-freedict-{deu-fra, deu-ita, deu-spa, deu-swe, deu-nld, lat-deu},
// whose files lie under shareDir ("trans/de-en", "dictd/freedict-*");
// dict-freedict-deu-eng stands in for trans-de-en when only it is there.
std::vector<CatalogEntry> Catalog(const std::string& shareDir = kDebianShareDir);

// The catalog entry whose source file has the file name of `input`, if any.
std::optional<CatalogEntry> CatalogEntryForInput(const std::string& input);

// The first source of an entry that exists, or null when none does.
const CatalogSource* AvailableSource(const CatalogEntry& entry);

}  // namespace rure::dictbuild
