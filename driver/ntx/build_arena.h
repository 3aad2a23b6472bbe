// The fixed block that an index build sorts and writes its tree in: the
// level pages and the sort's run buffer are bump allocations from it. Each
// order's build starts on an empty arena, and the state can be saved and
// restored while the sort tries out run sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qrd::ntx {

constexpr uint32_t kBuildArenaSize = 64512;

class BuildArena {
 public:
  // A zero-filled block of capacity bytes; Valid() is false when the system
  // has no memory for it.
  explicit BuildArena(uint32_t capacity = kBuildArenaSize);

  bool Valid() const { return block_ != nullptr; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t Used() const { return used_; }

  // count elements of size bytes each, aligned to 16 bytes when size is 2
  // or more; null when the rest of the block is too small.
  uint8_t* Allocate(uint32_t count, uint32_t size);

  void Reset() { used_ = 0; }

  struct State {
    uint32_t used;
  };
  State Save() const { return {used_}; }
  void Restore(State state) { used_ = state.used; }

 private:
  std::unique_ptr<uint8_t[]> block_;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
};

}  // namespace qrd::ntx
