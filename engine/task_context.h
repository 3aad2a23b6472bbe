// The one task of the process: its TaskContext with the scratch buffer, the
// settings and the area table. The driver reaches it through the work
// areas and service slot 17.
#pragma once

#include "driver/frame/records.h"

namespace qm {

// Created on first use with the default settings.
TaskContext& Task();

// The area-table entry of an area number (0 to 249).
AreaEntry& AreaSlot(int area);

// The work area of an area number, or null when the number is out of range
// or the area holds no table.
WORKAREA* WorkAreaOf(int area);

// The currently selected area number.
int SelectedArea();

}  // namespace qm
