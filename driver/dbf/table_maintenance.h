// Shared by pack and zap.
#pragma once

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// True when any field has one of the given type letters.
bool HasFieldOfType(const TableState& state, const char* letters);

}  // namespace qrd::dbf
