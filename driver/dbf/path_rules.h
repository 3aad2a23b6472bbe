// How the driver forms the paths of a table and of its companion files
// (".DBT" memo file, ".LFN" long-name file, ".$$$" work file, ".PK$" pack
// journal), by the naming rules of platform/file_names.h.
#pragma once

#include <cstddef>

namespace qrd::dbf {

// The table path for a name, spelled as given: trailing spaces trimmed; a
// name ending in "." loses the dot and gets no extension; a name whose last
// component has an extension keeps it; otherwise extension (".DBF") is
// appended in the case of the name ("ours" gives "ours.dbf", "OURS"
// "OURS.DBF").
// Returns false when the result does not fit in capacity bytes (terminator
// included); out is then empty.
bool FormTablePath(const char* name, const char* extension, char* out, size_t capacity);

// The companion path: the table path without its extension (directory
// kept), followed by extension in the case of the table's extension
// ("ours.dbf" gives "ours.dbt", "OURS.DBF" gives "OURS.DBT"). Returns false
// when it does not fit.
bool CompanionPath(const char* tablePath, const char* extension, char* out, size_t capacity);

}  // namespace qrd::dbf
