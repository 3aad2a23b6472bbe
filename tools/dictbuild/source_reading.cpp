/*
 * Reads a whole dictionary source into SourceEntries and adds what it met to the caller's
 * SourceStats. A trans file goes line by line through ParseTransLine. A dictd database goes
 * article by article through ParseFreedictArticle. The counters are only ever increased, never
 * reset.
 */
#include "tools/dictbuild/source_reading.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/dictbuild/dictd_file.h"
#include "tools/dictbuild/trans_parser.h"

namespace rure::dictbuild {

std::string DictdTextPath(const std::string& indexPath) {
  std::string base = indexPath;
  // ".index" is 6 characters, so "X.index" becomes "X".
  if (base.ends_with(".index")) base.resize(base.size() - 6);
  // If neither file exists, the compressed name is returned, so the later read error names
  // "X.dict.dz".
  if (std::filesystem::exists(base + ".dict.dz") || !std::filesystem::exists(base + ".dict")) {
    return base + ".dict.dz";
  }
  return base + ".dict";
}

SourceEntries ReadTransFile(const std::string& path, SourceStats& stats) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  SourceEntries entries;
  std::string line;
  while (std::getline(in, line)) {
    TransLine parsed = ParseTransLine(line);
    // Blank and '#' lines are not counted as units.
    if (parsed.comment) continue;
    ++stats.units;
    if (parsed.malformed) ++stats.malformed;
    for (SourceEntry& e : parsed.entries) entries.push_back(std::move(e));
  }
  // getline stops both at the end and on failure; bad() tells a read failure apart from the end.
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return entries;
}

SourceEntries ReadFreedictDatabase(const std::string& indexPath, HeadwordSide side,
                                   SourceStats& stats) {
  const DictdArticles database = ReadDictdArticles(indexPath, DictdTextPath(indexPath));
  // Index lines that could not be read count as malformed units.
  stats.malformed += database.badIndexLines;
  SourceEntries entries;
  for (const std::string& article : database.articles) {
    ++stats.units;
    SourceEntries parsed = ParseFreedictArticle(article, side);
    if (parsed.empty()) ++stats.empty;
    for (SourceEntry& e : parsed) entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace rure::dictbuild
