// Raising the driver's numbered errors through the engine, and the string
// table that holds their texts.
#pragma once

#include <cstdint>

namespace qrd {

// Error codes the driver raises (the full vocabulary lives in the string table).
enum ErrorCode : int32_t {
  kErrAliasInvalid = 100,
  kErrAliasDuplicate = 200,
  kErrBitmapRequired = 550,
  kErrDatabaseCreation = 600,
  kErrBlobRequired = 650,
  kErrDbfFormat = 700,
  kErrExclusiveRequired = 750,
  kErrIndexFormat = 800,
  kErrPasswordRequired = 850,
  kErrMemoFormat = 900,
  kErrFieldAddition = 1000,
  kErrFieldExtentExceeded = 1100,
  kErrFieldExtentUndefined = 1200,
  kErrFieldNameInvalid = 1300,
  kErrFieldNameDuplicate = 1400,
  kErrFieldNotFound = 1500,
  kErrFileCreate = 1600,
  kErrFileLock = 1700,
  kErrFileOpen = 1800,
  kErrFileOpenMode = 1900,
  kErrReadOnly = 2000,
  kErrFileRead = 2100,
  kErrIndexHeaderRead = 2150,
  kErrIndexPageRead = 2200,
  kErrMemoRead = 2250,
  kErrZeroLength = 2300,
  kErrFileWrite = 2500,
  kErrWriteRecordNumber = 2600,
  kErrEpochRange = 2650,
  kErrChildArea = 2700,
  kErrReplaceType = 2800,
  kErrMemoBlockSize = 2850,
  kErrInvalidDate = 2900,
  kErrRecordLength = 3000,
  kErrInvalidAddress = 3050,
  kErrRecordNumber = 3100,
  kErrWorkArea = 3200,
  kErrLocateUndefined = 3300,
  kErrMemoFieldRequired = 3600,
  kErrMemoTooLong = 3700,
  kErrMemoAllocation = 3800,
  kErrMemoWrite = 3900,
  kErrAllocation = 4000,
  kErrSystemAllocation = 4100,
  kErrDeallocation = 4200,
  kErrOrderKeyDelete = 4650,
  kErrOrderKeyInsert = 4750,
  kErrOrderSelect = 5700,
  kErrUnsupported = 8150,
  kErrSystem = 8000,
  kErrLockWait = 8200,
  kErrRecordLocked = 8250,
};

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
