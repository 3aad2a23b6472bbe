// The engine's table of service functions, handed to the driver with
// LoadFuncTable.
//
// Provided: 0 find character, 3 key comparison (byte order; key translation
// stays off, so slots 1 and 2 are never called), 4/5/28 memory, 17 current
// task, 23/31 errors, 34 string by identifier, the field and alias
// services 6, 7, 9, 13, 19, 20, 21 and 22 on the current area, 32 memo text
// and 33 descending keys; 8, 12 and 15 (a condition installed, counted and
// rated as a query on the current area) and 29 (a query no order answers
// becomes the area's filter).
// Not provided yet (null): 1, 2, 10, 11, 16, 24 to 27 — their users
// (relations, scopes) are not part of the driver yet.
#pragma once

#include "driver/frame/engine_services.h"

namespace qm {

EngineServices* Services();

}  // namespace qm
