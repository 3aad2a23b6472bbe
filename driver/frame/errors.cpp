/*
 * Defines the string table the engine looks up by identifier, and the helpers that raise errors
 * through the engine's service table. Each raising helper returns false, so a caller can report an
 * error and fail in one statement, as in return RaiseSystemError(errno). RaiseSystemError turns an
 * errno value into the system's message and passes it as the text of the system error.
 * StringTableText searches the same table the engine reads.
 */
#include "driver/frame/errors.h"

#include <cstring>

#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"
#include "platform/module_strings.h"

// The library's string table, found by the engine under this symbol the way
// a string resource is found in a module. Error texts are kept under their
// codes; "%s" is replaced by the text passed with the error.
QRD_EXPORT const platform::StringTableEntry qrd_string_table[] = {
    {80, "Error:"},
    {81, "Data Driver Error"},
    {100, "ALIAS name has invalid characters"},
    {200, "ALIAS name duplicate"},
    {300, "ALIAS name length range error (1-63 LOCAL/1-10 CS)"},
    {400, "APPEND FROM field type mismatch between files"},
    {500, "APPEND FROM no matching fields in source file"},
    {550, "Bitmap reference required"},
    {600, "Database creation error"},
    {650, "Blob reference required"},
    {700, "DBF database format error"},
    {750, "DBF must be opened for EXCLUSIVE use"},
    {800, "INDEX QRD index format error"},
    {850, "Password required."},
    {900, "MEMO QRD memo format error"},
    {950, "Invalid SysProp Value : %s"},
    {1000, "Field addition attempt to existing database"},
    {1100, "Field extent exceeded"},
    {1200, "Field extent not defined"},
    {1300, "Field name characters invalid"},
    {1400, "Field name duplicated : %s"},
    {1500, "Field not found : %s."},
    {1600, "File creation error : %s."},
    {1700, "File or record lock error"},
    {1800, "File open error : %s."},
    {1900, "File open mode invalid"},
    {2000, "File opened for read only"},
    {2100, "File read error"},
    {2150, "File read error, index header : %s"},
    {2200, "File read error, index page"},
    {2250, "File read error, memo"},
    {2300, "File seek error (zero length)"},
    {2500, "File write error"},
    {2600, "File write error (invalid record number)"},
    {2650, "Invalid base year for set epoch (range 100 to 2999)"},
    {2700, "Invalid child work area"},
    {2800, "Invalid data type specified during replacement"},
    {2850, "Invalid memo block size"},
    {2900, "Invalid date"},
    {2950, "Invalid key data passed to RYOKey function"},
    {3000, "Invalid record length"},
    {3050, "Invalid address passed to QRD function"},
    {3100, "Invalid record number"},
    {3150, "Invalid structure file"},
    {3200, "Invalid work area"},
    {3250, "Invalid user's delimiter for a text file"},
    {3300, "Locate expression not defined"},
    {3350, "Invalid RYO Filter Operation"},
    {3400, "Maximum files exceeded (MAX 250) in current task"},
    {3600, "Memo field reference required"},
    {3700, "Memo maximum length (65518) exceeded"},
    {3800, "Memo memory allocation error"},
    {3900, "Memo write error"},
    {4000, "Memory allocation error (Qrd)"},
    {4100, "Memory allocation error (WINDOWS)"},
    {4200, "Memory deallocation error"},
    {4300, "Order close error"},
    {4400, "Order file read error"},
    {4500, "Order head read error"},
    {4600, "Order key block size error"},
    {4650, "Order key delete failure"},
    {4750, "Order key insert failure"},
    {4800, "Order key length maximum exceeded"},
    {4900, "Order key pointer invalid"},
    {5000, "Order key skip error"},
    {5050, "Order key zero length : %s"},
    {5100, "Order keys block read error"},
    {5200, "Order keys in block exceeded"},
    {5500, "Order read error during key insertion"},
    {5600, "Order root block seek error"},
    {5700, "Order select area invalid"},
    {5800, "Order sort out of memory"},
    {5900, "QRD DLL load error"},
    {6000, "QRD DLL not found or incorrect version"},
    {6050, "OleAut32.dll load error"},
    {6100, "QRD type invalid"},
    {6200, "QRD type mismatch"},
    {6300, "XBase expression alias name not found"},
    {6400, "XBase expression contains unsupported function"},
    {6500, "Xbase expression error: length"},
    {6600, "XBase expression error: number of parameters"},
    {6700, "XBase expression error: type"},
    {6800, "XBase expression evaluation error\n%s"},
    {6850, "SysAllocStringByteLen function load error"},
    {6900, "XBase expression incomplete\n%s"},
    {7000, "XBase expression maximum parameters exceeded"},
    {7100, "XBase expression number of delimiters invalid : %s"},
    {7200, "XBase expression operator invalid : %s"},
    {7300, "XBase expression parameter invalid (date)"},
    {7400, "XBase expression parameter invalid : %s"},
    {7500, "XBase expression parentheses mismatched : %s"},
    {7600, "XBase expression string delimiter missing : %s"},
    {7700, "XBase expression type mismatch within function params"},
    {7800, "XBase expression type must evaluate as LOGICAL (FOR conditions)"},
    {7900, "XBase expression operator invalid, but fixed : %s"},
    {8000, "Warning! System error \n\n%s"},
    {8050, "Scope low value must be <= high value"},
    {8100, "Tag name required"},
    {8150, "QRD Unsupported function : %s"},
    {8200, "Waiting for lock. Press ENTER to retry."},
    {8250, "Write failure. Record locked."},
    {0, nullptr},
};

namespace qrd {

// Calls slot 31 of the service table. Engine() must already hold a table, since the pointer is
// used without a check. The false result lets callers write return RaiseError(code).
bool RaiseError(int32_t code) {
  Engine()->raiseError(code);
  return false;
}

// Slot 23 puts text into the %s place of the code's table text. For example, CreateTemporary
// passes the last path it tried, so the report names that path.
bool RaiseErrorText(int32_t code, const char* text) {
  Engine()->raiseErrorText(code, text);
  return false;
}

// strerror gives the system's message for the number; for instance, ENOSPC from a WriteAt that
// made no progress becomes the system's no-space message.
bool RaiseSystemError(int errorNumber) {
  return RaiseErrorText(kErrSystem, std::strerror(errorNumber));
}

// Searches from the first entry and stops at the terminating entry, whose text is null. The
// identifiers in the table are all distinct, so the first match is the only one.
const char* StringTableText(uint32_t id) {
  for (const auto* entry = qrd_string_table; entry->text != nullptr; ++entry) {
    if (entry->id == id) return entry->text;
  }
  // An identifier not in the table yields null. So does 0: the terminator's identifier is never
  // compared, because the loop ends on its null text first.
  return nullptr;
}

}  // namespace qrd
