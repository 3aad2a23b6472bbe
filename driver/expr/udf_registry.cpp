/*
 * Fills the user-function rows of the expression table from numbered sections of an ini file,
 * loading each named library and looking up the exported function. Slot n is table row
 * kFirstUdfSlot + n - 1 and reads section UDFnn. An unfilled slot keeps the placeholder name
 * UDnnFUNC, with a logical result and no entry point. Loading runs in slot order and stops at the
 * first slot that fails, and unloading walks the same order up to the first slot without a
 * library.
 */
#include "driver/expr/udf_registry.h"

#include <cstdio>
#include <cstring>

#include "driver/expr/expr_table.h"
#include "platform/dynamic_library.h"
#include "platform/profile.h"
#include "platform/ascii_case.h"

namespace qrd::expr {
namespace {

constexpr size_t kLibraryNameLimit = 255;
constexpr size_t kFunctionNameLimit = 63;
constexpr size_t kShortValueLimit = 15;
constexpr size_t kCallNameLength = 8;

// The value is cut to limit characters after the fallback has been applied.
std::string ReadKey(const std::string& file, const std::string& section, const char* key,
                    const char* fallback, size_t limit) {
  std::string value = platform::GetPrivateProfileString(section, key, fallback, file);
  if (value.size() > limit) value.resize(limit);
  return value;
}

std::string Upper(std::string text) {
  for (char& c : text) c = platform::AsciiUpper(c);
  return text;
}

// Only the first letter counts. 'J' gives the internal 'd', and every other or empty type gives a
// character result, so "Integer" returns text.
char ResultLetter(const std::string& type) {
  switch (type.empty() ? 0 : type[0]) {
    case 'D': return 'D';
    case 'J': return 'd';
    case 'L': return 'L';
    case 'N': return 'N';
    default: return 'C';
  }
}

// 'S' maps to character. Any other letter, including 'C' and the first letter of the "ZILCH"
// fallback, gives 0, which means no parameter.
char ParameterLetter(const std::string& type) {
  switch (type.empty() ? 0 : type[0]) {
    case 'D': return 'D';
    case 'J': return 'd';
    case 'L': return 'L';
    case 'N': return 'N';
    case 'S': return 'C';
    default: return 0;
  }
}

ExprRow& SlotRow(int slot) { return RowOf(static_cast<uint16_t>(kFirstUdfSlot + slot - 1)); }

// The match length of 8 is the length of the placeholder name, for example "UD01FUNC".
void ResetSlot(int slot) {
  ExprRow& row = SlotRow(slot);
  row.matchLength = 8;
  std::snprintf(row.name, sizeof row.name, "UD%02dFUNC", slot);
  row.resultType = 'L';
  row.paramCount = 0;
  std::memset(row.paramTypes, 0, sizeof row.paramTypes);
  std::memset(row.entryPoints, 0, sizeof row.entryPoints);
  row.library = nullptr;
}

// Fills one slot from its section; false when loading stops here.
bool LoadSlot(const std::string& file, int slot) {
  char section[8];
  std::snprintf(section, sizeof section, "UDF%02d", slot);
  // The fallback "Z" has length 1, so a size of at most 1 means neither key gave a usable name,
  // and loading stops here.
  std::string library = ReadKey(file, section, "DLLName", "Z", kLibraryNameLimit);
  if (library.size() <= 1) library = ReadKey(file, section, "DLLName32", "Z", kLibraryNameLimit);
  if (library.size() <= 1) return false;
  std::string function = ReadKey(file, section, "DLLFuncName", "NIL", kFunctionNameLimit);
  std::string callName = Upper(ReadKey(file, section, "xBaseFuncName", "NIL", kShortValueLimit));
  std::string returnType = Upper(ReadKey(file, section, "ReturnType", "ZILCH", kShortValueLimit));
  std::string paramTypes[3];
  for (int i = 0; i < 3; ++i) {
    std::string key = "Param" + std::to_string(i + 1) + "Type";
    paramTypes[i] = Upper(ReadKey(file, section, key.c_str(), "ZILCH", kShortValueLimit));
  }

  void* handle = platform::LoadLibrary(library);
  if (handle == nullptr) return false;
  ExprRow& row = SlotRow(slot);
  row.library = handle;
  // The stored name is cut to 8 letters and becomes the match length: "Reversestring" is stored as
  // "REVERSES".
  if (callName.size() > kCallNameLength) callName.resize(kCallNameLength);
  std::memset(row.name, 0, sizeof row.name);
  std::memcpy(row.name, callName.data(), callName.size());
  row.matchLength = static_cast<uint16_t>(callName.size());
  row.resultType = ResultLetter(returnType);
  // Types are counted wherever they appear, so a type in Param2Type alone gives one parameter with
  // an empty first type, which no argument ever fits.
  uint16_t count = 0;
  for (int i = 0; i < 3; ++i) {
    row.paramTypes[i] = ParameterLetter(paramTypes[i]);
    if (row.paramTypes[i] != 0) ++count;
  }
  row.paramCount = count;
  void* entry = platform::GetProcAddress(handle, function.c_str());
  if (entry == nullptr) {
    // The library stays with the slot (it is freed with the others), but
    // the slot keeps its placeholder and no call can reach it.
    void* kept = row.library;
    ResetSlot(slot);
    row.library = kept;
    return false;
  }
  // The entry is stored under the parameter count, which is the index the call routine reads.
  row.entryPoints[count] = entry;
  return true;
}

}  // namespace

// Slot 1 holding a library is the only mark that loading has happened.
bool UserFunctionRegistryLoaded() { return SlotRow(1).library != nullptr; }

void LoadUserFunctionRegistry(const std::string& file) {
  if (UserFunctionRegistryLoaded()) return;
  for (int slot = 1; slot <= kUdfSlotCount; ++slot) {
    if (!LoadSlot(file, slot)) break;
  }
}

void UnloadUserFunctionLibraries() {
  for (int slot = 1; slot <= kUdfSlotCount; ++slot) {
    ExprRow& row = SlotRow(slot);
    // Slots after the first one without a library are never looked at, matching how loading fills
    // them.
    if (row.library == nullptr) break;
    platform::FreeLibrary(row.library);
    ResetSlot(slot);
  }
}

}  // namespace qrd::expr
