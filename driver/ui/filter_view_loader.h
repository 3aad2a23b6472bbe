// Finding the view that shows the filter builder: the library
// "libqrdntx60ui.so" beside the driver library, else on the library search
// path. A test may put a view of its own in its place.
#pragma once

#include "driver/ui/filter_view_protocol.h"

namespace qrd::ui {

// The view's entry point, or null after raising an error that names the
// library that could not be loaded.
FilterViewRun LoadFilterView();

// Replaces the library's view (null: the library again).
void SetFilterViewForTesting(FilterViewRun view);
// Looks for the view in this library file only (null: the usual places).
void SetFilterViewLibraryForTesting(const char* path);

}  // namespace qrd::ui
