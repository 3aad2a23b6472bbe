/*
 * Moves NTX pages, the header image and the change-mark slots between an OrderState and its file,
 * and hands out offsets for new pages. Short writes raise kErrFileWrite, and bad page reads raise
 * kErrOrderPageRead. TakeNewPageOffset first reuses pages kept by KeepSparePages once the file has
 * been flushed since they were kept. Such a page is listed in reused until WritePageImage first
 * writes it and marks it as a new block. Otherwise the file grows a page at a time from endOfFile.
 */
#include "driver/ntx/ntx_io.h"

#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/ntx_page.h"

namespace qrd::ntx {
namespace {

// A failed seek or write returns false without raising here; only a short write raises
// kErrFileWrite.
bool WriteAt(OrderState& order, uint32_t offset, const uint8_t* bytes, uint32_t count) {
  if (files::Seek(order.file, offset, 0) < 0) return false;
  int64_t written = files::Write(order.file, bytes, count);
  if (written < 0) return false;
  if (written != count) return RaiseError(kErrFileWrite);
  return true;
}

}  // namespace

bool ReadPage(OrderState& order, uint32_t offset, uint8_t* page) {
  // Offset 0 is the header page, and tree pages lie only on whole multiples of 1024.
  if (offset == 0 || offset % kPageSize != 0) return RaiseError(kErrOrderPageRead);
  if (files::Seek(order.file, offset, 0) < 0) return false;
  int64_t got = files::Read(order.file, page, kPageSize);
  if (got < 0) return false;
  if (got != kPageSize || !PageSane(page, order.geometry)) return RaiseError(kErrOrderPageRead);
  return true;
}

bool WritePage(OrderState& order, PageBuffer& buffer) {
  if (!WritePageImage(order, buffer.offset, buffer.page)) return false;
  // The modified mark is cleared only after the write succeeded, so a failed write leaves the
  // buffer marked modified.
  buffer.modified = 0;
  return true;
}

bool WritePageImage(OrderState& order, uint32_t offset, const uint8_t* page) {
  if (!WriteAt(order, offset, page, kPageSize)) return false;
  // A spare page written for the first time is new to the tree.
  for (int i = 0; i < order.reusedCount; ++i) {
    if (order.reused[i] != offset) continue;
    order.reused[i] = order.reused[--order.reusedCount];
    return files::MarkNewBlock(order.file, offset);
  }
  return true;
}

int ReadHeaderBytes(OrderState& order, uint8_t* out) {
  if (files::Seek(order.file, 0, 0) < 0) return -1;
  int64_t got = files::Read(order.file, out, kHeaderSize);
  // Returns the bytes read, which is fewer than kHeaderSize on a short file, or -1 on a seek or
  // read failure.
  return got < 0 ? -1 : static_cast<int>(got);
}

bool WriteHeaderImage(OrderState& order) {
  return WriteAt(order, 0, order.header, kHeaderSize);
}

bool ReadChangeMarks(OrderState& order, ChangeMarks& marks) {
  marks = {};
  if (files::Seek(order.file, kChangeMarksBegin, 0) < 0) return false;
  uint8_t bytes[kChangeMarkSlots * kChangeMarkSize];
  const int64_t got = files::Read(order.file, bytes, sizeof bytes);
  if (got < 0) return false;
  // The slots occupy bytes 960 to 1023, so a file that ends before byte 1024 yields all-free marks
  // and still succeeds.
  if (got == static_cast<int64_t>(sizeof bytes)) marks = DecodeChangeMarks(bytes);
  return true;
}

bool LoadChangeMarks(OrderState& order) {
  if (!ReadChangeMarks(order, order.changeMarks)) return false;
  order.changeMarksStored = order.changeMarks;
  return true;
}

bool WriteChangeMark(OrderState& order, int slot, uint32_t recno) {
  uint8_t bytes[kChangeMarkSize];
  // Record 0 writes eight zero bytes, which frees the slot.
  PutChangeMark(bytes, recno);
  return WriteAt(order, ChangeMarkSlotOffset(slot), bytes, kChangeMarkSize);
}

uint32_t TakeNewPageOffset(OrderState& order) {
  const uint64_t flushes = files::FlushCount(order.file);
  for (int i = 0; i < order.spareCount; ++i) {
    // A spare is skipped until the file has been flushed after it was kept, and none is taken
    // while more than kMaxTreeDepth reused pages await their first write.
    if (order.spare[i].flushSeen >= flushes || order.reusedCount > kMaxTreeDepth) continue;
    const uint32_t offset = order.spare[i].offset;
    order.spare[i] = order.spare[--order.spareCount];
    order.reused[order.reusedCount++] = offset;
    return offset;
  }
  // An endOfFile of 0 means not yet known: the file size, at least one page, is rounded up to a
  // page, so a 1500-byte file gives 2048 and an empty one gives 1024.
  if (order.endOfFile == 0) {
    int64_t size = files::Size(order.file);
    if (size < kPageSize) size = kPageSize;
    size = (size + kPageSize - 1) / kPageSize * kPageSize;
    if (size > UINT32_MAX - kPageSize) return 0;
    order.endOfFile = static_cast<uint32_t>(size);
  }
  // Returns 0 when the next page would pass UINT32_MAX; ReadPage refuses offset 0 as a page.
  if (order.endOfFile > UINT32_MAX - kPageSize) return 0;
  uint32_t offset = order.endOfFile;
  order.endOfFile += kPageSize;
  return offset;
}

void KeepSparePages(OrderState& order, const uint32_t* offsets, int count) {
  const uint64_t flushes = files::FlushCount(order.file);
  // Offsets beyond the room of kSparePages are dropped, and each kept page records the current
  // flush count.
  for (int i = 0; i < count && order.spareCount < kSparePages; ++i) {
    order.spare[order.spareCount++] = SparePage{offsets[i], flushes};
  }
}

void ForgetSparePages(OrderState& order) {
  order.spareCount = 0;
  order.reusedCount = 0;
}

}  // namespace qrd::ntx
