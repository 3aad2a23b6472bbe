// Sequential streams over an open file, used where a whole file is read or
// written front to back (index building): the caller lends a buffer, the
// stream moves whole buffers between it and the file.
//
// A buffer of 1024 bytes or more is used in whole multiples of 1024 bytes; a
// smaller one as it is. Transfers go in pieces of at most 65520 bytes. The
// stream positions the file itself before every transfer, so other users of
// the same file object may move its position in between.
#pragma once

#include <cstdint>

#include "driver/files/file_layer.h"

namespace qrd::files {

constexpr uint32_t kStreamTransferLimit = 65520;

// The part of a lent buffer a stream uses.
uint32_t UsableStreamCapacity(uint32_t capacity);

class ReadStream {
 public:
  // Starts reading at start. With a buffer of at least 1024 bytes the first
  // fill begins at start rounded down to a multiple of 1024, so that every
  // fill reads whole blocks. False after raising 2100 for an unusable buffer.
  bool Open(FileObject* file, uint8_t* buffer, uint32_t capacity, int64_t start);

  // Copies the next count bytes to out. False after raising 2100 when the
  // file ends first (or 8000 when the system fails).
  bool Read(void* out, uint32_t count);

  // The file offset of the next byte handed out.
  int64_t Position() const { return bufferStart_ + cursor_; }

 private:
  bool Refill();

  FileObject* file_ = nullptr;
  uint8_t* buffer_ = nullptr;
  uint32_t capacity_ = 0;
  int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  uint32_t filled_ = 0;      // bytes of the buffer read from the file
  uint32_t cursor_ = 0;      // next byte of the buffer to hand out
};

class WriteStream {
 public:
  // Starts writing at start. When discardWrites is set the stream accepts
  // every byte and writes none: the rule for a read-only table writing a
  // file that its owner did not create. False after raising 2500 for an
  // unusable buffer.
  bool Open(FileObject* file, uint8_t* buffer, uint32_t capacity, int64_t start,
            bool discardWrites);

  // Appends count bytes, writing the buffer out whenever it fills. False
  // after raising 2500 when a write comes up short (or 8000).
  bool Write(const void* data, uint32_t count);

  // Writes out what the buffer still holds. False after raising 2500.
  bool Finish();

  // The file offset the next byte will go to.
  int64_t Position() const { return bufferStart_ + filled_; }

 private:
  bool WriteOut();

  FileObject* file_ = nullptr;
  uint8_t* buffer_ = nullptr;
  uint32_t capacity_ = 0;
  int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  uint32_t filled_ = 0;      // bytes collected in the buffer
  bool discardWrites_ = false;
};

}  // namespace qrd::files
