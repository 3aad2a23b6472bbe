// Moving one field of the current record of a work area between the driver
// and the engine through dbfGetValue / dbfPutValue, one representation each.
// Field numbers are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/frame/records.h"

namespace qm {

// The driver copies at most 1023 bytes of a field, then a zero byte.
constexpr int kFieldTextSize = 1024;

// The field's bytes as stored (code 1024), zero-terminated.
bool ReadFieldBytes(WORKAREA* wa, int number, char (&out)[kFieldTextSize]);
// A logical field (code 128).
bool ReadLogical(WORKAREA* wa, int number);
// The field read as a number (code 8).
bool ReadNumber(WORKAREA* wa, int number, double* value);
// A memo's text (code 3072); an empty memo gives an empty text.
bool ReadMemo(WORKAREA* wa, int number, std::string* text);

// A memo's text (code 3072) wrapped at `wrapWidth` characters when it is 10
// or more, in engine memory (Release frees it). An empty memo, or a field
// holding a blob, gives an empty text. Null on failure.
char* ReadMemoCopy(WORKAREA* wa, int number, uint16_t wrapWidth);

// The natural representation of a field (describe, code 0): the delivered
// type code and, for a picture (4096) or another blob (8192) in an M field,
// the object's size in bytes.
struct Description {
  uint16_t code = 0;
  uint32_t blobSize = 0;
};
bool Describe(WORKAREA* wa, int number, Description* description);

// The bytes of a picture or blob (code 8193) whose size a describe just
// reported; the driver copies the whole object, so `bytes` is sized to it.
bool ReadBlobBytes(WORKAREA* wa, int number, uint32_t size, std::vector<uint8_t>* bytes);

bool WriteText(WORKAREA* wa, int number, const char* text);
bool WriteNumber(WORKAREA* wa, int number, double value);
bool WriteLogical(WORKAREA* wa, int number, bool value);
bool WriteMemo(WORKAREA* wa, int number, const std::string& text);
// Stores bytes as a blob (code 8193); a size of 0 blanks the field.
bool WriteBlobBytes(WORKAREA* wa, int number, const void* data, uint32_t size);
// Stores any other representation the driver's put value knows; the caller
// fills in the type code and the data field.
bool WriteValue(WORKAREA* wa, int number, VALUE* value);

}  // namespace qm
