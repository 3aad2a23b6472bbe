// The shared library's own source: everything else comes from the driver's
// archive. Nothing needs doing when the library is attached; the libraries
// of user-defined functions are released on detach once they exist.
#include "driver/frame/exports.h"
#include "driver/expr/udf_registry.h"

// Detaching the library releases the libraries of user-defined functions.
__attribute__((destructor)) static void ReleaseUserFunctionLibraries() {
  qrd::expr::UnloadUserFunctionLibraries();
}
