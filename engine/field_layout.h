// The field layout of an open table as the engine keeps it: name, type
// letter, offset, width and decimals of every field, read once when the
// table is opened or created.
//
// Names come from dbfFieldName and the rest from dbfGetValue's describe
// (code 0), read while the record buffer is still blank (before the first
// positioning). The type letter follows the delivered code; a variable (V)
// field is recognised by its width, which differs from the width its
// delivered representation implies (its layout on a blank record always
// does). Widths come from the positions: each field runs up to the next
// one, the last up to the record length.
#pragma once

#include <vector>

#include "driver/frame/records.h"
#include "engine/work_areas.h"

namespace qm {

bool ReadFieldLayout(WORKAREA* wa, std::vector<FieldInfo>* fields);

}  // namespace qm
