/*
 * Looks up texts by identifier in the string table a library exports, scanning the array from its
 * start.
 */
#include "platform/module_strings.h"

#include "platform/dynamic_library.h"

namespace platform {

const char* LoadModuleString(void* library, uint32_t id) {
  const auto* table = static_cast<const StringTableEntry*>(GetProcAddress(library, kStringTableSymbol));
  if (table == nullptr) return nullptr;
  // The entry with a null text ends the array, so an identifier that is not in the table gives
  // null.
  for (const StringTableEntry* entry = table; entry->text != nullptr; ++entry) {
    if (entry->id == id) return entry->text;
  }
  return nullptr;
}

}  // namespace platform
