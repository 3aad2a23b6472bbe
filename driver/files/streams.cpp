/*
 * Moves bytes between a file object and a lent buffer. ReadStream fills the buffer from the file
 * and hands the bytes out in order. WriteStream collects bytes and writes the buffer out when it
 * is full or at Finish. Every transfer first seeks to the stream's own offset, and Open must
 * succeed before any other call.
 */
#include "driver/files/streams.h"

#include <cstring>

#include "driver/frame/errors.h"

namespace qrd::files {

uint32_t UsableStreamCapacity(uint32_t capacity) {
  if (capacity < static_cast<uint32_t>(kBlockSize)) return capacity;
  return capacity - capacity % kBlockSize;
}

bool ReadStream::Open(FileObject* file, uint8_t* buffer, uint32_t capacity, int64_t start) {
  capacity_ = UsableStreamCapacity(capacity);
  if (file == nullptr || buffer == nullptr || capacity_ == 0 || start < 0) {
    return RaiseError(kErrFileRead);
  }
  file_ = file;
  buffer_ = buffer;
  // The first fill may begin before start, and cursor_ skips the lead-in. For example, start 354
  // with 2048 usable bytes gives bufferStart_ 0 and cursor_ 354.
  bufferStart_ = capacity_ >= static_cast<uint32_t>(kBlockSize) ? start - start % kBlockSize
                                                                : start;
  cursor_ = static_cast<uint32_t>(start - bufferStart_);
  filled_ = 0;
  return true;
}

// Reads the next bufferful, starting after the bytes already handed out.
// False when the read fails; a short fill is not an error by itself.
bool ReadStream::Refill() {
  // Slides the window past the bytes last filled. cursor_ keeps its distance from bufferStart_, so
  // the lead-in skip set by Open (when filled_ is 0) survives the first fill.
  bufferStart_ += filled_;
  cursor_ -= filled_;
  filled_ = 0;
  while (filled_ < capacity_) {
    uint32_t piece = capacity_ - filled_;
    if (piece > kStreamTransferLimit) piece = kStreamTransferLimit;
    if (Seek(file_, bufferStart_ + filled_, 0) < 0) return false;
    int64_t got = files::Read(file_, buffer_ + filled_, piece);
    if (got < 0) return false;
    filled_ += static_cast<uint32_t>(got);
    // A short read means the file has ended; the bytes already got are kept.
    if (got < piece) break;
  }
  return true;
}

bool ReadStream::Read(void* out, uint32_t count) {
  if (file_ == nullptr) return RaiseError(kErrFileRead);
  auto* target = static_cast<uint8_t*>(out);
  uint32_t done = 0;
  while (done < count) {
    // Refills only when the buffer is used up. A refill that adds nothing means the file ends
    // before count bytes; the bytes already copied stay in out.
    if (cursor_ >= filled_ && (!Refill() || cursor_ >= filled_)) {
      return RaiseError(kErrFileRead);
    }
    uint32_t piece = filled_ - cursor_;
    if (piece > count - done) piece = count - done;
    std::memcpy(target + done, buffer_ + cursor_, piece);
    cursor_ += piece;
    done += piece;
  }
  return true;
}

bool WriteStream::Open(FileObject* file, uint8_t* buffer, uint32_t capacity, int64_t start,
                       bool discardWrites) {
  capacity_ = UsableStreamCapacity(capacity);
  if (file == nullptr || buffer == nullptr || capacity_ == 0 || start < 0) {
    return RaiseError(kErrFileWrite);
  }
  file_ = file;
  buffer_ = buffer;
  bufferStart_ = start;
  filled_ = 0;
  discardWrites_ = discardWrites;
  return true;
}

bool WriteStream::WriteOut() {
  uint32_t written = 0;
  // With discardWrites_ nothing is written, yet bufferStart_ still advances, so Position counts
  // the bytes.
  while (!discardWrites_ && written < filled_) {
    uint32_t piece = filled_ - written;
    if (piece > kStreamTransferLimit) piece = kStreamTransferLimit;
    if (Seek(file_, bufferStart_ + written, 0) < 0 ||
        files::Write(file_, buffer_ + written, piece) != piece) {
      return RaiseError(kErrFileWrite);
    }
    written += piece;
  }
  bufferStart_ += filled_;
  filled_ = 0;
  return true;
}

bool WriteStream::Write(const void* data, uint32_t count) {
  if (file_ == nullptr) return RaiseError(kErrFileWrite);
  const auto* source = static_cast<const uint8_t*>(data);
  uint32_t done = 0;
  while (done < count) {
    uint32_t piece = capacity_ - filled_;
    if (piece > count - done) piece = count - done;
    std::memcpy(buffer_ + filled_, source + done, piece);
    filled_ += piece;
    done += piece;
    // Writing out as soon as the buffer is exactly full leaves room for the next pass.
    if (filled_ == capacity_ && !WriteOut()) return false;
  }
  return true;
}

bool WriteStream::Finish() {
  if (file_ == nullptr) return RaiseError(kErrFileWrite);
  return filled_ == 0 || WriteOut();
}

}  // namespace qrd::files
