// The engine's error state: the error level, and the code and full text of
// the last error raised by the driver (service slots 23 and 31) or by the
// engine itself. Texts come from the driver's string table with "%s"
// replaced by the text passed with the error. With error level 0 nothing is
// shown; above 0 the error is also printed to standard error as
// "Data Driver Error: Error: <code> <text>".
#pragma once

#include <cstdint>
#include <string>

#include "driver/frame/error_codes.h"

namespace qm {

// The engine raises the driver's codes under the driver's names.
using enum qrd::ErrorCode;

// Records the error and shows it when the error level asks for it. Returns
// false so that callers can `return RaiseError(...)`.
bool RaiseError(int32_t code, const char* text);

// How many errors were raised so far; tells whether a call raised one.
uint64_t ErrorCount();

// The text that was raised with the last error for its "%s" place (for
// expression errors: the rest of the expression from where the error was
// found); false when the last error came without one.
bool LastErrorDetail(std::string* detail);

}  // namespace qm
