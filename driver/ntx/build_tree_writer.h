// Writes the B-tree of an index build bottom-up, in one pass, from keys that
// arrive in order. Each level of the tree has one page in the arena; a key
// goes into the leaf level, and when a level's page is full the key instead
// becomes the separator above it: the full page is written at the next page
// offset and the key, pointing to it, is added to the level above. Pages go
// out through a write stream one after the other from offset 1024, so that
// every page is written exactly once and the root is the page written last.
#pragma once

#include <cstdint>

#include "driver/files/streams.h"
#include "driver/ntx/build_arena.h"
#include "driver/ntx/ntx_header.h"

namespace qrd::ntx {

constexpr uint32_t kLevelPageBytes = 16 + kPageSize;

// Levels to reserve for a tree over recordCount keys: two more than the
// number of divisions by maxItems it takes to reach 0.
uint32_t LevelsFor(uint32_t recordCount, uint16_t maxItems);

class TreeWriter {
 public:
  // Takes the level pages from the arena. False when they do not fit (the
  // caller reports 5800).
  bool Reserve(BuildArena& arena, const Geometry& geometry, uint32_t recordCount);

  // Starts writing pages to file at offset 1024 through buffer. False after
  // raising 2500 for an unusable buffer.
  bool Open(files::FileObject* file, uint8_t* buffer, uint32_t capacity, bool discardWrites);

  // Adds the next key in order (key size bytes) with its record number.
  // False after raising an error.
  bool Add(const uint8_t* key, uint32_t recno);

  // Writes the pages still in the arena and finishes the stream. When the
  // last key went up as a separator, the lowest level's last key is held
  // back instead: the caller adds it to the finished tree. False after
  // raising an error.
  bool Finish();

  uint32_t Root() const { return root_; }
  bool HasHeldBack() const { return heldBack_; }
  const uint8_t* HeldBackKey() const { return heldBackItem_ + 8; }
  uint32_t HeldBackRecno() const;

 private:
  uint8_t* LevelPage(uint32_t level) const { return levels_ + level * kLevelPageBytes + 16; }
  bool AddToLevel(uint32_t level, const uint8_t* item);
  bool WritePage(const uint8_t* page);

  Geometry geometry_;
  uint8_t* levels_ = nullptr;
  uint32_t reserved_ = 0;
  uint32_t levelCount_ = 0;  // levels that have a page; the top one is levelCount_ - 1
  files::WriteStream stream_;
  uint32_t lastWritten_ = 0;
  uint32_t root_ = 0;
  bool heldBack_ = false;
  uint8_t heldBackItem_[8 + kMaxKeySize] = {};
};

}  // namespace qrd::ntx
