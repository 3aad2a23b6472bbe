// The engine's allocator. Blocks handed to the driver (service slots 4, 5
// and 28) and the records the driver may free itself (a work area and its
// result item, released by dbfRelease) all come from here, so that either
// side can free what the other allocated.
#pragma once

#include <cstdint>

namespace qm {

// A zero-filled block of size bytes, or null.
void* Allocate(uint32_t size);
// A block of the new size holding the old contents; the old block is
// consumed. Null (and the old block untouched) on failure.
void* Reallocate(void* block, uint32_t size);
void Release(void* block);

}  // namespace qm
