// The index tags of a dictionary table: IWI1 and IWI2, one NTX file each
// beside the table, named after the tag ("IWI1.NTX") and listed in the
// table's tag list ("DEUENG.TAG" for "DEUENG.DBF"), through which the engine opens them with
// the table. Tag files are named after their tags, so every dictionary
// lives in a directory of its own.
#pragma once

#include <string>

namespace rure::dictbuild {

// Key expressions. IWI1 orders by the key of language 1 alone: the records
// are stored in that order with the entries of one headword together, and
// equal keys keep their record order. The records cannot be in IWI2 order
// too, so IWI2 adds the word (its first 20 characters) and the word type to
// its key; a lookup still finds the entries by the key's prefix.
inline constexpr const char* kMotherTagKey = "WI1";
inline constexpr const char* kForeignTagKey = "WI2+LEFT(W2,20)+STR(WA,2)";

// The NTX file of a tag: directory of the table + tag name + ".NTX".
std::string TagFilePath(const std::string& tablePath, const std::string& tagName);

// The engine's tag list of a table: its path with the extension ".TAG" in
// the case of the table's extension, or the list there in another case.
std::string TagListPath(const std::string& tablePath);

// Removes the tag files and the tag list of a table, so that a table
// written anew does not take up the tags of an old one.
void RemoveKeyTags(const std::string& tablePath);

// Builds both tags on the closed table at tablePath. Returns an empty text
// on success, else what failed.
std::string CreateKeyTags(const std::string& tablePath);

}  // namespace rure::dictbuild
