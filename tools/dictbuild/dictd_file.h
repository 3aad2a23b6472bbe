// Reading a dictd database: the ".index" file and the dictionary text, a
// ".dict.dz" file (gzip-compatible, read with zlib) or a plain ".dict".
#pragma once

#include <string>
#include <vector>

namespace rure::dictbuild {

// The whole uncompressed content of a gzip file, or of a plain file, which
// zlib passes through as it is. Throws std::runtime_error naming the file
// when it cannot be read.
std::string ReadCompressedFile(const std::string& path);

struct DictdArticles {
  std::vector<std::string> articles;  // in index order, each article once
  int badIndexLines = 0;              // lines that could not be read or
                                      // address text beyond the end
};

// The articles of a database, without its own info entries. An article
// listed under several headwords is returned once.
DictdArticles ReadDictdArticles(const std::string& indexPath, const std::string& dictPath);

}  // namespace rure::dictbuild
