// The work area's list of field aliases for the filter builder: one entry
// per dbfFilterAlias call, in the order of registration, freed when the
// dialog closes.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::ui {

#pragma pack(push, 1)
struct FilterAliasEntry {
  FilterAliasEntry* next;
  char aliasName[16];  // up to 15 characters
  char fieldName[11];
  char fieldType;
  char zero;
  uint16_t fieldLength;
  uint16_t fieldDecimals;
  uint16_t fieldNumber;  // 0-based
};
#pragma pack(pop)
#if defined(__i386__)
static_assert(sizeof(FilterAliasEntry) == 39);
#endif

inline FilterAliasEntry* AliasListOf(WORKAREA* wa) {
  return static_cast<FilterAliasEntry*>(wa->filterDialogAliasList);
}

// Releases every entry and clears the work area's list.
void FreeAliasList(WORKAREA* wa);

}  // namespace qrd::ui
