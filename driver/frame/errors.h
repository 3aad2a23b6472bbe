// Raising the driver's numbered errors through the engine, and the string
// table that holds their texts.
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
