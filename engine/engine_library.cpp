// The shared library's own source: everything else comes from the engine's
// archive. The driver is loaded on first use, not when the library is.
#include "engine/qrd60.h"
