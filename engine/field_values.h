// Moving one field of the current record of a work area between the driver
// and the engine through dbfGetValue / dbfPutValue, one representation each.
// Field numbers are 1-based.
#pragma once

#include <string>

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

bool WriteText(WORKAREA* wa, int number, const char* text);
bool WriteNumber(WORKAREA* wa, int number, double value);
bool WriteLogical(WORKAREA* wa, int number, bool value);
bool WriteMemo(WORKAREA* wa, int number, const std::string& text);

}  // namespace qm
