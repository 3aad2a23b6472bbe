// The alias of a table: at most 10 characters, upper case, unique among the
// open work areas of the task.
#pragma once

#include "driver/dbf/table_state.h"

namespace qrd::dbf {

// The alias kept for a table: the given alias (or, without one, the file
// name's base name) cut to 10 characters and upper-cased.
void FormAlias(const char* alias, const char* fileName, char out[kAliasCapacity + 1]);

// True when another work area of the task's area table already has a table
// with this alias (compared without regard to letter case).
bool AliasInUse(const TaskContext* task, const WORKAREA* self, const char* alias);

}  // namespace qrd::dbf
