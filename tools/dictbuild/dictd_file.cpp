/*
 * Loads a dictd database. The whole dictionary text is decompressed into memory first, then each
 * index line is parsed and its slice of the text copied out. Lines that fail to parse or point
 * past the text are counted, the database's info entries are dropped, and an article reached under
 * several headwords is kept once, at its first position.
 */
#include "tools/dictbuild/dictd_file.h"

#include <zlib.h>

#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>

#include "tools/dictbuild/dictd_index.h"

namespace rure::dictbuild {

std::string ReadCompressedFile(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  std::string content;
  // 64 KiB per read, held on the stack.
  char buffer[1 << 16];
  for (;;) {
    const int got = gzread(file, buffer, sizeof buffer);
    if (got < 0) {
      int code = 0;
      const std::string reason = gzerror(file, &code);
      gzclose(file);
      throw std::runtime_error("cannot read " + path + ": " + reason);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  // At the end zlib reports Z_BUF_ERROR when the input stopped in the middle
  // of a compressed stream.
  int code = Z_OK;
  gzerror(file, &code);
  gzclose(file);
  if (code == Z_BUF_ERROR) throw std::runtime_error(path + " is cut off");
  return content;
}

DictdArticles ReadDictdArticles(const std::string& indexPath, const std::string& dictPath) {
  std::ifstream index(indexPath, std::ios::binary);
  if (!index) throw std::runtime_error("cannot open " + indexPath);
  // Holding the whole text lets every offset be checked against its size before slicing.
  const std::string text = ReadCompressedFile(dictPath);

  DictdArticles result;
  std::set<std::pair<uint64_t, uint64_t>> seen;
  std::string line;
  while (std::getline(index, line)) {
    if (line.empty()) continue;
    const auto entry = ParseDictdIndexLine(line);
    // Written as length > size - offset, not offset + length > size, so the sum cannot overflow;
    // with a 100-byte text, offset 90 and length 20 fail because 20 > 10.
    if (!entry || entry->offset > text.size() || entry->length > text.size() - entry->offset) {
      ++result.badIndexLines;
      continue;
    }
    // Info entries are skipped without counting as bad lines.
    if (IsDictdInfoHeadword(entry->headword)) continue;
    // Articles are identified by offset and length, so two headwords on the same span give one
    // article.
    if (!seen.insert({entry->offset, entry->length}).second) continue;
    result.articles.push_back(text.substr(entry->offset, entry->length));
  }
  return result;
}

}  // namespace rure::dictbuild
