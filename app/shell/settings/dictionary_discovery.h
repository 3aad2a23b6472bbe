// The installed dictionaries: finding them in the registry (standard layout)
// and opening one of them into the dictionary table.
//
// Each installed dictionary is a subkey (its section) of the settings key
// HKEY_LOCAL_MACHINE\Software\Zarnik\Valdo\Dictionary with the text values
// `Dictionary` (full path of the table file), `TextM` (display name of
// language 1, default "Deutsch") and `TextF` (display name of language 2,
// default the section's name).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dictionary/entry_fields.h"

namespace orrery {
class TOrreryTable;
}

namespace rure::shell {

using dictionary::kDictionaryPassword;

struct DictionaryList {
  // One text per usable dictionary: section name, TextM and TextF joined by "|".
  std::vector<std::string> entries;
  int currentIndex = -1;  // position of the open dictionary, or -1
  int savedIndex = -1;    // position of the section last used, or -1

  bool Holds(int index) const { return index >= 0 && index < static_cast<int>(entries.size()); }
  // Field 1 (section), 2 (TextM) or 3 (TextF) of an entry.
  std::string Field(int index, int field) const;
};

// The subkey path of a dictionary's section below the program's key.
std::string SectionSubkey(std::string_view section);

// True when the path names an existing file (resolved through the drive map
// and matched case-insensitively).
bool DictionaryFileExists(std::string_view path);

// Fills the list from the sections in the order the registry enumerates
// them. "DfA" is never listed, nor a section without a `Dictionary` path.
// A dictionary whose path starts with the drive letter of `cd` lies on the
// product CD and is listed without a look at the file (the CD may be out);
// any other is listed only when its file exists. `savedIndex` becomes the
// position of the section named exactly `savedSection`, else -1.
void FindDictionaries(DictionaryList& list, std::string_view savedSection, std::string_view cd);

// What OpenDictionary leaves for the rest of the program.
struct DictionaryState {
  bool available = false;        // the dictionary table is open on the chosen dictionary
  bool speechAvailable = false;  // set by the sound-table search
  std::string textM;             // search language names of the chosen entry
  std::string textF;
};

// Runs after the dictionary was chosen, with the section's name; finds and
// opens the section's sound tables and sets `speechAvailable`.
using LocateSoundTables = std::function<void(const std::string& section, DictionaryState& state)>;

// Opens entry `index` of the list into `table`.
// - An index outside the list: nothing is available, currentIndex becomes
//   -1, the table is left alone; false.
// - The file is missing (a dictionary on a CD that is out): the language
//   names are taken, nothing is available, currentIndex becomes -1 and the
//   table stays as it was; true, so that the program runs on without an open
//   dictionary.
// - Otherwise the table is closed and opened read-only on the file with the
//   dictionary password; an error while opening leaves it closed, nothing
//   available and currentIndex -1, and gives false.
// The sound tables are located whenever the index lies within the list.
bool OpenDictionary(int index, DictionaryList& list, DictionaryState& state,
                    orrery::TOrreryTable& table, const LocateSoundTables& locateSoundTables);

// The captions of the two search tabs of the standard layout: "&" + TextM,
// and TextF with "&" before its first letter that differs from TextM's first
// letter (ignoring case), so that the two tabs get different access keys; no
// "&" when there is no such letter.
struct SearchTabCaptions {
  std::string page1;
  std::string page2;
};
SearchTabCaptions SearchTabCaptionsFor(std::string_view textM, std::string_view textF);

}  // namespace rure::shell
