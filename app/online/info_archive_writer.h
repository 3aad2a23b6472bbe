// Writing info archives (layout in info_archive_format.h): the archives the
// program downloads are made with this, and the tests build their archives,
// sound or deliberately broken, from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rure::online {

struct ArchiveSource {
  std::string name;           // as stored: code page 1252, relative to the extraction directory
  std::vector<uint8_t> data;  // the file's bytes
  double date = 0;            // archive date (archive_date.h)
};

struct ArchiveWriteOptions {
  // Every block stored as it is; otherwise each block is compressed and
  // stored as it is only when compression does not make it smaller.
  bool store = false;
  uint32_t blockSize = 65536;  // must be at least 1
  uint32_t identifier = 0;
  std::string comment;
};

// The bytes of an archive of the given files, in their order. The names are
// written as they are, unchecked: extraction is where names are judged.
std::vector<uint8_t> BuildInfoArchive(const std::vector<ArchiveSource>& files,
                                      const ArchiveWriteOptions& options);

}  // namespace rure::online
