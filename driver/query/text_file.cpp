/*
 * Wraps a POSIX file descriptor for the text transfers, and engine memory for their buffers.
 * Failures raise the engine's error before false or -1 comes back. Create and Open close any
 * earlier file first, so one TextFile can be reused; fd_ of -1 means no file is open.
 */
#include "driver/query/text_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::query::copying {

TextFile::~TextFile() { Close(); }

bool TextFile::Create(const char* name) {
  Close();
  fd_ = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return RaiseErrorText(kErrFileCreate, name);
  return true;
}

bool TextFile::Open(const char* name) {
  Close();
  fd_ = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return RaiseErrorText(kErrFileOpen, name);
  return true;
}

// write may take fewer bytes than asked, so it loops until all are written; an interrupted call is
// retried, and a count of zero writes nothing and succeeds.
bool TextFile::Write(const void* bytes, uint32_t count) {
  const auto* p = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t done = ::write(fd_, p, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      return RaiseSystemError(errno);
    }
    p += done;
    count -= static_cast<uint32_t>(done);
  }
  return true;
}

// Only end of file stops the loop early, so a result below count means the file has ended.
int64_t TextFile::Read(void* bytes, uint32_t count) {
  auto* p = static_cast<char*>(bytes);
  uint32_t got = 0;
  while (got < count) {
    ssize_t done = ::read(fd_, p + got, count - got);
    if (done < 0) {
      if (errno == EINTR) continue;
      RaiseSystemError(errno);
      return -1;
    }
    if (done == 0) break;
    got += static_cast<uint32_t>(done);
  }
  return got;
}

int64_t TextFile::SeekTo(int64_t offset) {
  off_t at = ::lseek(fd_, offset, SEEK_SET);
  if (at < 0) RaiseSystemError(errno);
  return at;
}

int64_t TextFile::SeekEnd() {
  off_t at = ::lseek(fd_, 0, SEEK_END);
  if (at < 0) RaiseSystemError(errno);
  return at;
}

void TextFile::Close() {
  if (fd_ < 0) return;
  // An interrupted close is not raised, and fd_ becomes -1 either way, so the file is never closed
  // twice.
  if (::close(fd_) != 0 && errno != EINTR) RaiseSystemError(errno);
  fd_ = -1;
}

// size_ is 0 when allocation fails; callers test data() for null.
EngineBuffer::EngineBuffer(uint32_t size)
    : data_(static_cast<char*>(Allocate(size))), size_(data_ == nullptr ? 0 : size) {}

EngineBuffer::~EngineBuffer() {
  if (data_ != nullptr) Release(data_);
}

}  // namespace qrd::query::copying
