// Field values kept in the memo file: memo texts (code 3072), pictures (4096)
// and blobs (8192 from a file, 8193 as bytes). dbfGetValue and dbfPutValue
// route these codes here; the field-type checks (error 3600 for a field that
// is not M) belong to these functions too.
#pragma once

#include "driver/dbf/table_state.h"
#include "driver/frame/records.h"

namespace qrd::dbf {

// Describe (code 0) of an M field: 3072 for a text, refined to 4096 for a
// picture or 8192 for another blob with the blob's size in value->blobSize.
void DescribeMemoField(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value);

// Get codes 3072, 4096 and 8193; returns what dbfGetValue returns.
uint16_t GetMemoValue(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value);

// Put codes 3072, 4096, 8192 and 8193; returns what dbfPutValue returns.
uint16_t PutMemoValue(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value);

}  // namespace qrd::dbf
