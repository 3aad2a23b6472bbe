// The engine's error state: the error level, and the code and full text of
// the last error raised by the driver (service slots 23 and 31) or by the
// engine itself. Texts come from the driver's string table with "%s"
// replaced by the text passed with the error. With error level 0 nothing is
// shown; above 0 the error is also printed to standard error as
// "Data Driver Error: Error: <code> <text>".
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// Codes the engine raises itself.
enum EngineError : int32_t {
  kErrAliasCharacters = 100,
  kErrAliasLength = 300,
  kErrCreation = 600,
  kErrBlobRequired = 650,
  kErrPasswordRequired = 850,
  kErrSysPropValue = 950,
  kErrFieldNameCharacters = 1300,
  kErrFieldNotFound = 1500,
  kErrFileOpen = 1800,
  kErrOpenMode = 1900,
  kErrEpochRange = 2650,
  kErrFileWrite = 2500,
  kErrReplacementType = 2800,
  kErrMemoBlockSize = 2850,
  kErrChildArea = 2700,
  kErrRecordNumber = 3100,
  kErrWorkArea = 3200,
  kErrMemoFieldRequired = 3600,
  kErrMaximumFiles = 3400,
  kErrMemory = 4000,
  kErrOrderSelect = 5700,
  kErrDriverLoad = 5900,
  kErrDriverNotFound = 6000,
  kErrTypeInvalid = 6100,
  kErrExpressionType = 6700,
  kErrExpressionIncomplete = 6900,
  kErrOperatorFixed = 7900,  // a warning: "=>" or "=<" was read as ">=" or "<="
  kErrRecordLocked = 8250,
};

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
