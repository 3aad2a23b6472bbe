// Reading and writing the pages and the header of an order's NTX file, and
// the place where the next new page goes.
#pragma once

#include <cstdint>

#include "driver/ntx/order_state.h"

namespace qrd::ntx {

// Reads the page at offset into page (kPageSize bytes). An offset that is
// not a page of the tree (0, not a multiple of the page size), a short read
// or a page whose count or slots lie outside the page raise 5100 and return
// false: pages from a damaged file are never used.
bool ReadPage(OrderState& order, uint32_t offset, uint8_t* page);

// Writes a page buffer at its offset and clears its modified mark; false
// after raising 2500 (or 8000 from the file layer).
bool WritePage(OrderState& order, PageBuffer& buffer);

// Writes a page image at offset; false after raising 2500.
bool WritePageImage(OrderState& order, uint32_t offset, const uint8_t* page);

// Reads up to kHeaderSize header bytes into out. Returns the bytes read, or
// -1 after a system failure (raised by the file layer).
int ReadHeaderBytes(OrderState& order, uint8_t* out);

// Writes the order's header copy at offset 0; false after raising 2500.
bool WriteHeaderImage(OrderState& order);

// Reads the change marks of the header page into marks (a file too short
// to hold them has none); false after raising an error.
bool ReadChangeMarks(OrderState& order, ChangeMarks& marks);

// ReadChangeMarks into both order.changeMarks and order.changeMarksStored.
bool LoadChangeMarks(OrderState& order);

// Writes recno (0: free) into the mark slot; false after raising 2500.
bool WriteChangeMark(OrderState& order, int slot, uint32_t recno);

// The offset for a new page: a spare page that nothing in the file points
// at any more, else the cached end of file (taken from the file size,
// rounded up to whole pages, when not known), then advanced by one page.
// Returns 0 when the file is too large for 32-bit page offsets. A spare
// page, once written, goes to the file with the new pages.
uint32_t TakeNewPageOffset(OrderState& order);

// Keeps pages that a change took out of the tree for use as new pages once
// the file has been flushed (pages beyond kSparePages stay unused).
void KeepSparePages(OrderState& order, const uint32_t* offsets, int count);

// Forgets the spare pages (the tree was written anew).
void ForgetSparePages(OrderState& order);

}  // namespace qrd::ntx
