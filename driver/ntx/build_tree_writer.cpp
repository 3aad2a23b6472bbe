#include "driver/ntx/build_tree_writer.h"

#include <cstring>

#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_page.h"

namespace qrd::ntx {

uint32_t LevelsFor(uint32_t recordCount, uint16_t maxItems) {
  uint32_t levels = 2;
  if (maxItems < 2) return levels;
  for (uint32_t n = recordCount; n > 0; n /= maxItems) ++levels;
  return levels;
}

bool TreeWriter::Reserve(BuildArena& arena, const Geometry& geometry, uint32_t recordCount) {
  geometry_ = geometry;
  reserved_ = LevelsFor(recordCount, geometry.maxItems);
  levels_ = arena.Allocate(reserved_, kLevelPageBytes);
  levelCount_ = 0;
  lastWritten_ = 0;
  root_ = 0;
  heldBack_ = false;
  return levels_ != nullptr;
}

bool TreeWriter::Open(files::FileObject* file, uint8_t* buffer, uint32_t capacity,
                      bool discardWrites) {
  return stream_.Open(file, buffer, capacity, kPageSize, discardWrites);
}

bool TreeWriter::WritePage(const uint8_t* page) {
  const int64_t offset = stream_.Position();
  if (!stream_.Write(page, kPageSize)) return false;
  lastWritten_ = static_cast<uint32_t>(offset);
  return true;
}

bool TreeWriter::Add(const uint8_t* key, uint32_t recno) {
  uint8_t item[8 + kMaxKeySize];
  SetItemLeftPage(item, 0);
  SetItemRecno(item, recno);
  std::memcpy(ItemKey(item), key, geometry_.keySize);
  return AddToLevel(0, item);
}

bool TreeWriter::AddToLevel(uint32_t level, const uint8_t* item) {
  // A tree deeper than the levels reserved for its record count means more
  // keys arrived than records were counted.
  if (level >= reserved_) return RaiseError(kErrSortMemory);
  uint8_t* page = LevelPage(level);
  if (level >= levelCount_) {
    FormatPage(page, geometry_);
    levelCount_ = level + 1;
  }
  const uint16_t count = PageCount(page);
  if (count < geometry_.maxItems) {
    std::memcpy(ItemAt(page, count), item, geometry_.itemSize);
    SetPageCount(page, count + 1);
    return true;
  }
  // Full: the new key's left page becomes the rightmost child, and the key
  // goes up pointing to this page.
  SetItemLeftPage(ItemAt(page, count), ItemLeftPage(item));
  if (!WritePage(page)) return false;
  uint8_t separator[8 + kMaxKeySize];
  std::memcpy(separator, item, geometry_.itemSize);
  SetItemLeftPage(separator, lastWritten_);
  SetPageCount(page, 0);
  return AddToLevel(level + 1, separator);
}

uint32_t TreeWriter::HeldBackRecno() const { return ItemRecno(heldBackItem_); }

bool TreeWriter::Finish() {
  uint32_t start = 0;
  if (levelCount_ == 0) {
    // No keys at all: one empty leaf.
    uint8_t* page = LevelPage(0);
    FormatPage(page, geometry_);
    levelCount_ = 1;
    if (!WritePage(page)) return false;
    start = levelCount_;
  } else if (PageCount(LevelPage(0)) == 0) {
    // The last key went up as a separator: the lowest level that holds keys
    // gives up its last key, to be added once the tree is complete.
    uint32_t lowest = 1;
    while (lowest + 1 < levelCount_ && PageCount(LevelPage(lowest)) == 0) ++lowest;
    uint8_t* page = LevelPage(lowest);
    const uint16_t count = PageCount(page) - 1;
    std::memcpy(heldBackItem_, ItemAt(page, count), geometry_.itemSize);
    SetPageCount(page, count);
    heldBack_ = true;
    start = count > 0 ? lowest : lowest + 1;
  }
  for (uint32_t level = start; level < levelCount_; ++level) {
    uint8_t* page = LevelPage(level);
    const uint16_t count = PageCount(page);
    if (count == 0) continue;
    if (level > 0) SetItemLeftPage(ItemAt(page, count), lastWritten_);
    if (!WritePage(page)) return false;
  }
  if (!stream_.Finish()) return false;
  root_ = lastWritten_;
  return true;
}

}  // namespace qrd::ntx
