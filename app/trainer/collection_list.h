// The collections of the trainer's list "INHALT.DBF" (fields DATEI, SPRACHE,
// GRUPPE, TEXT; tag IDATEI) for one foreign language, grouped as the take-over
// dialog's tree shows them.
#pragma once

#include <string>
#include <vector>

namespace rure::trainer {

inline constexpr const char* kCollectionListFile = "INHALT.DBF";
inline constexpr size_t kCollectionFileLength = 8;

struct CollectionEntry {
  std::string text;  // display name
  std::string file;  // DATEI, at most 8 characters: its header is file + ".lvh"
};

struct CollectionGroup {
  std::string name;
  std::vector<CollectionEntry> collections;
};

// The groups and their collections whose SPRACHE equals languageName and
// whose DATEI is not empty, read in the order of tag IDATEI; groups matched
// case-sensitively, then groups and collections sorted alphabetically.
// Table failures raise orrery::EOrreryError.
std::vector<CollectionGroup> ReadCollectionList(const std::string& folder,
                                                const std::string& languageName);

}  // namespace rure::trainer
