/*
 * Thin wrappers over calloc, realloc and free; a zero size is raised to one byte.
 */
#include "engine/memory.h"

#include <cstdlib>

namespace qm {

void* Allocate(uint32_t size) { return std::calloc(1, size == 0 ? 1 : size); }

void* Reallocate(void* block, uint32_t size) {
  return std::realloc(block, size == 0 ? 1 : size);
}

void Release(void* block) { std::free(block); }

}  // namespace qm
