// Writing the records of a dictionary table through the table engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/dictionary/entry_fields.h"

namespace rure::dictbuild {

// Widths of the number fields: WA holds 0 to 11 (a two-digit field reads as
// a 16-bit integer), WW1 and WW2 recording numbers up to 999,999.
inline constexpr int kWordTypeWidth = 2;
inline constexpr int kSoundWidth = 6;

// Called with the percentage of records written whenever it grows.
using ProgressFunction = std::function<void(int percent)>;

// Creates the table at path (replacing a file there) with the fields W1,
// W2, WI1, WI2, WA, WW1, WW2 and appends the entries in the order given.
// Returns an empty text on success, else what failed, with the engine's
// error text. The engine must be able to load its driver.
std::string WriteDictionaryTable(const std::string& path,
                                 const std::vector<dictionary::DictionaryEntry>& entries,
                                 const ProgressFunction& progress);

}  // namespace rure::dictbuild
