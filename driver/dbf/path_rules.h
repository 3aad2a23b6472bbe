// How the driver forms the paths of a table and of its companion files
// (".DBT" memo file, ".LFN" long-name file, ".$$$" work file).
#pragma once

#include <cstddef>

namespace qrd::dbf {

// The table path for a name: trailing spaces trimmed and upper-cased; a name
// ending in "." loses the dot and gets no extension; a name whose last
// component has an extension keeps it; otherwise extension (".DBF") is
// appended. Returns false when the result does not fit in capacity bytes
// (terminator included); out is then empty.
bool FormTablePath(const char* name, const char* extension, char* out, size_t capacity);

// The companion path: the table path without its extension (directory
// kept), upper-cased, followed by extension. Returns false when it does not fit.
bool CompanionPath(const char* tablePath, const char* extension, char* out, size_t capacity);

}  // namespace qrd::dbf
