// How the names of new files are spelled. A name the user gives is kept as
// given; an extension the system adds (".DBF" to a table name, ".DBT" for a
// table's memo file, ".NTX" to an index name, ".TAG" for the tag list) takes
// the case of the name it goes with, so that "ours.dbf" has "ours.dbt" and
// "OURS.DBF" has "OURS.DBT". Existing files are still found ignoring case
// (paths.h); these rules only decide how a file about to be created is named.
//
// Directory separators are "/" and "\", and ":" after a drive letter.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// extension (".DBT", spelled as the format names it) for a file that goes
// with model: in lower case when the letters of model are all lower case,
// as given otherwise (mixed case, upper case, or no letters at all).
std::string ExtensionLike(std::string_view model, std::string_view extension);

// name with extension added when its last component has none: trailing
// blanks dropped; a name ending in "." loses the dot and gets no extension.
// The added extension takes the case of the last component.
std::string WithDefaultExtension(std::string_view name, std::string_view extension);

// The companion of path under extension: path without its extension
// (directory kept), followed by extension in the case of path's extension,
// or of its name when the extension has no letters or is missing.
std::string CompanionName(std::string_view path, std::string_view extension);

}  // namespace platform
