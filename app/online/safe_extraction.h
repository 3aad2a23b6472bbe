// Extraction of a downloaded info archive into a directory. The archive is
// untrusted: names that would leave the directory are refused, as are files
// larger than declared or than the limits; nothing is overwritten until
// every file has been expanded and checked, and then only by renaming a
// finished temporary file over the old one, so a failed extraction leaves
// the previous files as they were.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/online/archive_status.h"

namespace rure::online {

struct ExtractLimits {
  uint64_t archiveBytes = 64u << 20;  // the archive file itself
  uint64_t totalBytes = 64u << 20;    // all files together, expanded
};

// The components of a stored name (code page 1252) as UTF-8, when it is a
// safe relative name: not empty, no control characters, no leading "/" or
// "\", no ":" (drive letters, alternate streams), no ".." component; "\" and
// "/" both separate components, "." and empty components are dropped, and
// at least one component remains. Empty on refusal.
std::vector<std::string> SafeNameComponents(std::string_view storedName);

// Extracts every entry of the archive file into `directory`, which must
// exist; subdirectories named by entries are made. `extracted` receives the
// names written (UTF-8, "/"-separated).
ArchiveStatus ExtractInfoArchive(const std::string& archivePath, const std::string& directory,
                                 const ExtractLimits& limits = {},
                                 std::vector<std::string>* extracted = nullptr);

// The same for an archive already in memory; `fileName` names it in messages.
ArchiveStatus ExtractInfoArchiveBytes(const std::vector<uint8_t>& bytes, std::string_view fileName,
                                      const std::string& directory,
                                      const ExtractLimits& limits = {},
                                      std::vector<std::string>* extracted = nullptr);

// Reads a whole archive file of at most `limit` bytes.
ArchiveStatus ReadArchiveFile(const std::string& path, uint64_t limit,
                              std::vector<uint8_t>& bytes);

}  // namespace rure::online
