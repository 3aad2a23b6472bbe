// A field of the selected table named by the caller, resolved once for a
// qm_ call: its work area, 1-based number and layout entry.
#pragma once

#include <cstdint>

#include "driver/frame/records.h"
#include "engine/work_areas.h"

namespace qm {

struct NamedField {
  WORKAREA* wa = nullptr;
  int number = 0;
  const FieldInfo* info = nullptr;
  explicit operator bool() const { return info != nullptr; }
};

// The field of the selected table with that name (case-insensitive). Empty
// with error 3200 raised when no table is selected, 1500 for an unknown name.
NamedField Named(const char* name);

// The driver answers every transfer of a variable field with 0, also when
// it succeeded; only a raised error tells a failure there.
bool Transferred(const NamedField& field, bool result, uint64_t errorsBefore);

}  // namespace qm
