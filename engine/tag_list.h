// The tags of a table opened with the NSX driver codes (3 and 4): a side
// file beside the table, "<table>.TAG" (the table's path with its extension
// replaced, in the case of that extension: "ours.tag" for "ours.dbf"), lists the table's NTX index files, one per line. A name without
// a directory lies in the table's directory. qm_UseEx opens the listed files
// in their order, so that tag numbers stay the same from one open to the
// next; qm_IndexCreate on such a table adds the new file to the list.
//
// A list rather than a naming rule for the index files: any NTX file can
// be a tag, stray index files beside the table are never taken up, and the
// order of the tags is fixed by the file, which a person can also read and
// edit.
#pragma once

#include <string>
#include <vector>

namespace qm {

// The path of the tag list of a table.
std::string TagListPath(const std::string& tablePath);

// The index files listed for a table, as paths usable for opening. A table
// without a tag list has no tags. False when the list exists but cannot be
// read.
bool ReadTagList(const std::string& tablePath, std::vector<std::string>* files);

// Adds an index file to the table's tag list unless it is listed already
// (the same file, letter case aside). The list is replaced as a whole
// (written beside it, then renamed). False when it cannot be written.
bool AddToTagList(const std::string& tablePath, const std::string& indexPath);

}  // namespace qm
