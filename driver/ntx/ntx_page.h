// One 1024-byte NTX page: a key count, a slot table that gives the byte
// offset of the item standing at each logical position 0..max items, and an
// item area. Items never move inside a page; inserting and removing rotate
// the slot table only. An item is: left page (4 bytes), record number
// (4 bytes), key (key size bytes).
#pragma once

#include <cstdint>
#include <cstring>

#include "driver/ntx/ntx_header.h"

namespace qrd::ntx {

constexpr int kItemLeftPage = 0;
constexpr int kItemRecno = 4;
constexpr int kItemKey = 8;

inline uint16_t PageCount(const uint8_t* page) { return GetLe16(page); }
inline void SetPageCount(uint8_t* page, uint16_t count) { PutLe16(page, count); }

inline uint16_t SlotOf(const uint8_t* page, int position) { return GetLe16(page + 2 + 2 * position); }
inline void SetSlot(uint8_t* page, int position, uint16_t offset) {
  PutLe16(page + 2 + 2 * position, offset);
}

// Offset of the item area and of the i-th item of a freshly formatted page.
inline uint16_t ItemAreaStart(const Geometry& g) { return static_cast<uint16_t>(2 * g.maxItems + 4); }
inline uint16_t FreshItemOffset(const Geometry& g, int i) {
  return static_cast<uint16_t>(ItemAreaStart(g) + i * g.itemSize);
}

// An empty page: count 0, slot i addresses the i-th item of the area.
inline void FormatPage(uint8_t* page, const Geometry& g) {
  std::memset(page, 0, kPageSize);
  for (int i = 0; i <= g.maxItems; ++i) SetSlot(page, i, FreshItemOffset(g, i));
}

// True when a slot addresses a whole item inside the page and outside the
// count and slot table.
inline bool SlotInPage(const uint8_t* page, const Geometry& g, int position) {
  const uint16_t offset = SlotOf(page, position);
  return offset >= 2 + 2 * (g.maxItems + 1) && offset + g.itemSize <= kPageSize;
}

// A page read from a file is used only when its count is in range and every
// slot it may touch lies within the page.
inline bool PageSane(const uint8_t* page, const Geometry& g) {
  if (PageCount(page) > g.maxItems) return false;
  for (int i = 0; i <= g.maxItems; ++i) {
    if (!SlotInPage(page, g, i)) return false;
  }
  return true;
}

inline uint8_t* ItemAt(uint8_t* page, int position) { return page + SlotOf(page, position); }
inline const uint8_t* ItemAt(const uint8_t* page, int position) {
  return page + SlotOf(page, position);
}

inline uint32_t ItemLeftPage(const uint8_t* item) { return GetLe32(item + kItemLeftPage); }
inline uint32_t ItemRecno(const uint8_t* item) { return GetLe32(item + kItemRecno); }
inline const uint8_t* ItemKey(const uint8_t* item) { return item + kItemKey; }
inline uint8_t* ItemKey(uint8_t* item) { return item + kItemKey; }
inline void SetItemLeftPage(uint8_t* item, uint32_t v) { PutLe32(item + kItemLeftPage, v); }
inline void SetItemRecno(uint8_t* item, uint32_t v) { PutLe32(item + kItemRecno, v); }

// A page is a leaf when the item at position 0 has no left page.
inline bool PageIsLeaf(const uint8_t* page) { return ItemLeftPage(ItemAt(page, 0)) == 0; }

// Opens a gap at position: the slots position..count move up by one and the
// free slot at count + 1 comes to position. The caller fills the item the
// slot at position then addresses and raises the count.
inline void OpenSlot(uint8_t* page, int position) {
  const int count = PageCount(page);
  const uint16_t freeSlot = SlotOf(page, count + 1);
  for (int i = count + 1; i > position; --i) SetSlot(page, i, SlotOf(page, i - 1));
  SetSlot(page, position, freeSlot);
}

// Closes the gap at position: its slot moves to the free end of the table
// (position max items) and the slots after it move down by one.
inline void CloseSlot(uint8_t* page, int position, const Geometry& g) {
  const uint16_t freed = SlotOf(page, position);
  for (int i = position; i < g.maxItems; ++i) SetSlot(page, i, SlotOf(page, i + 1));
  SetSlot(page, g.maxItems, freed);
}

}  // namespace qrd::ntx
