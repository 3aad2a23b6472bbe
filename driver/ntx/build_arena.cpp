/*
 * Bump allocation from one block: requests take the next free offset, and used_ only grows until
 * Reset or Restore moves it back.
 */
#include "driver/ntx/build_arena.h"

#include <new>

namespace qrd::ntx {

constexpr uint32_t kArenaAlignment = 16;

BuildArena::BuildArena(uint32_t capacity)
    : block_(new (std::nothrow) uint8_t[capacity]()), capacity_(block_ ? capacity : 0) {}

uint8_t* BuildArena::Allocate(uint32_t count, uint32_t size) {
  uint64_t start = used_;
  // Example: used_ 17 with size 4 and count 10 gives start 32 and end 72.
  if (size >= 2) start = (start + kArenaAlignment - 1) / kArenaAlignment * kArenaAlignment;
  const uint64_t end = start + static_cast<uint64_t>(count) * size;
  if (block_ == nullptr || end > capacity_) return nullptr;
  used_ = static_cast<uint32_t>(end);
  return block_.get() + start;
}

}  // namespace qrd::ntx
