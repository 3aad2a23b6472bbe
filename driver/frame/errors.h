// Raising the driver's numbered errors through the engine, and the string
// table that holds their texts.
//
// The return convention of the driver: a function that has no result of its
// own returns bool, true for success and false only after raising the error
// (so `return RaiseError(code);` ends a failure). A function that answers a
// question returns its answer and raises nothing. A function with a result
// of its own (a count, a position, a pointer) documents its failure value
// (-1, 0 or null) in its header and raises before returning it. The file
// layer's Read, Write, Seek and Close keep the system's style: a count or 0,
// -1 after raising 8000. Exports return what their function-table slot
// documents: 1 for success, 0 after raising (or quietly where the slot says
// so), or their own result codes.
#pragma once

#include <cstdint>

#include "driver/frame/error_codes.h"

namespace qrd {

// Identifiers of the two captions in the string table.
constexpr uint32_t kCaptionError = 80;
constexpr uint32_t kCaptionDriverError = 81;

// Raises code through the engine (slot 31). Always returns false so that
// callers can write `return RaiseError(...)`.
bool RaiseError(int32_t code);
// Raises code with a text for the message's "%s" place (slot 23).
bool RaiseErrorText(int32_t code, const char* text);
// Raises 8000 with the system's text for errno.
bool RaiseSystemError(int errorNumber);

// The string table: text for an identifier, or null when there is none.
const char* StringTableText(uint32_t id);

}  // namespace qrd
