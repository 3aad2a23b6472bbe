/*
 * Lists the known dictionaries with the paths of their possible sources under a share directory.
 * It also finds the entry an input file belongs to and picks the source of an entry that can
 * actually be read. Each entry keeps its sources in order of preference, and AvailableSource walks
 * them in that order.
 */
#include "tools/dictbuild/dictionary_catalog.h"

#include <filesystem>

#include "tools/dictbuild/source_reading.h"

namespace rure::dictbuild {
namespace {

CatalogSource Trans(const std::string& shareDir, const std::string& pair) {
  return {SourceKind::kTrans, shareDir + "/trans/" + pair};
}

CatalogSource FreedictSource(const std::string& shareDir, const std::string& pair) {
  return {SourceKind::kFreedict, shareDir + "/dictd/freedict-" + pair + ".index"};
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

std::vector<CatalogEntry> Catalog(const std::string& shareDir) {
  const auto Freedict = [&](const char* pair) { return FreedictSource(shareDir, pair); };
  // The English entry lists the trans file before the FreeDict database, so the trans file is used
  // whenever both exist.
  return {
      {"Englisch", "Englisch", "DEUENG.DBF", HeadwordSide::kMother,
       {Trans(shareDir, "de-en"), Freedict("deu-eng")}},
      {"Franzoesisch", "Franz\xF6sisch", "DEUFRA.DBF", HeadwordSide::kMother, {Freedict("deu-fra")}},
      {"Italienisch", "Italienisch", "DEUITA.DBF", HeadwordSide::kMother, {Freedict("deu-ita")}},
      {"Spanisch", "Spanisch", "DEUSPA.DBF", HeadwordSide::kMother, {Freedict("deu-spa")}},
      {"Schwedisch", "Schwedisch", "DEUSWE.DBF", HeadwordSide::kMother, {Freedict("deu-swe")}},
      {"Niederlaendisch", "Niederl\xE4ndisch", "DEUNLD.DBF", HeadwordSide::kMother,
       {Freedict("deu-nld")}},
      {"Latein", "Latein", "LATDEU.DBF", HeadwordSide::kForeign, {Freedict("lat-deu")}},
  };
}

// Matches by file name alone against the catalog under the default share directory. For example
// "/tmp/freedict-lat-deu.index" finds the Latin entry, and the first entry with a matching source
// wins.
std::optional<CatalogEntry> CatalogEntryForInput(const std::string& input) {
  const std::string name = FileName(input);
  for (const CatalogEntry& entry : Catalog()) {
    for (const CatalogSource& source : entry.sources) {
      if (FileName(source.input) == name) return entry;
    }
  }
  return std::nullopt;
}

const CatalogSource* AvailableSource(const CatalogEntry& entry) {
  for (const CatalogSource& source : entry.sources) {
    if (!std::filesystem::exists(source.input)) continue;
    // A FreeDict source also needs its dictd text file beside the index, or it is passed over.
    if (source.kind == SourceKind::kFreedict && !std::filesystem::exists(DictdTextPath(source.input))) {
      continue;
    }
    // The pointer points into entry.sources and stays valid only while the entry lives.
    return &source;
  }
  return nullptr;
}

}  // namespace rure::dictbuild
