// Process-wide state set up when the engine binds the library.
#pragma once

#include "driver/frame/engine_services.h"

namespace qrd {

// Decimal and thousands separators read at load time (each one character).
char DecimalSeparator();
char ThousandsSeparator();

// Number of LoadFuncTable calls not yet matched by FreeFuncTable.
int LoadCount();

// One binding by the engine: reads the separators, takes the engine's
// service table (a later binding replaces an earlier one) and counts it.
void BindEngine(EngineServices* services);

// Counts one FreeFuncTable; the result is the count left (it may go below 0).
int UnbindEngine();

}  // namespace qrd
