// String tables of loaded libraries, the stand-in for string resources. A
// library that carries texts exports a data symbol named "qrd_string_table":
// an array of entries ending with {0, nullptr}, defined like this:
//
//   extern "C" __attribute__((visibility("default")))
//   const platform::StringTableEntry qrd_string_table[] = {
//       {100, "Table open error"},
//       {0, nullptr},
//   };
#pragma once

#include <cstdint>

namespace platform {

struct StringTableEntry {
  uint32_t id;
  const char* text;
};

inline constexpr char kStringTableSymbol[] = "qrd_string_table";

// The text with that identifier from the library's string table (a handle
// from LoadLibrary; null means the program and its global libraries); null
// when the library has no table or the table no such entry. The text lives as
// long as the library stays loaded.
const char* LoadModuleString(void* library, uint32_t id);

}  // namespace platform
