// Writing memo texts and blobs of the current record into the table's memo
// file. On a shared table the memo lock is held while blocks are chosen and
// written. Each writer stores the block it used into the record's reference
// field and marks the record changed.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// Stores count bytes of source as the memo text that the reference field
// (field, fieldLength bytes of the record buffer) refers to. An empty text
// (count 0) blanks the reference and leaves the old blocks in the file.
// False after a raised error; the field is then unchanged.
bool WriteMemo(WORKAREA* wa, TableState& state, uint8_t* field, uint16_t fieldLength,
               const uint8_t* source, uint32_t count);

// Stores a blob: the 16-byte header (or none), then data; total counts the
// header and the data. A blob without data blanks the reference as WriteMemo
// does for an empty text.
bool WriteBlob(WORKAREA* wa, TableState& state, uint8_t* field, uint16_t fieldLength,
               const uint8_t* header, const uint8_t* data, uint32_t total);

// Puts contents into the table's memo file, over oldBlock (0: none) when
// they fit there and the table has no open orders (whose key maintenance
// reads the old contents at the commit): opens the memo file if needed
// (raising 1800 when it cannot be opened) and holds the memo lock while
// writing. *block receives the block used. False after a raised error.
bool WriteTableMemo(WORKAREA* wa, TableState& state, bool blob, uint32_t oldBlock,
                    const uint8_t* header, uint32_t headerLength, const uint8_t* data,
                    uint32_t dataLength, uint32_t* block);

}  // namespace qrd::dbf
