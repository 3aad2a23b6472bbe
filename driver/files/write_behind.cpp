/*
 * Keeps a per-file write-behind buffer in engine memory, hung off the file object. GatherWrites
 * attaches it only to a direct, writable, deny-others file. GatherWrite then merges each write
 * that starts inside the gathered run or at its end. HandOverGathered sends the run to the system
 * in one WriteAt before anything that could see or bypass it, and StopGathering frees the buffer.
 */
#include "driver/files/write_behind.h"

#include <cerrno>
#include <cstring>

#include "driver/files/file_object.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::files {

struct WriteBehind {
  int64_t start;   // file offset of the first gathered byte
  uint32_t length; // gathered bytes; 0: none
  uint8_t bytes[kWriteBehindBytes];
};

void GatherWrites(FileObject* file) {
  if (file == nullptr || file->writeBehind != nullptr) return;
  if (file->access != kDirect || !file->flags.write || !file->flags.denyOthers) return;
  auto* gathered = static_cast<WriteBehind*>(Allocate(sizeof(WriteBehind)));
  if (gathered == nullptr) return;
  gathered->start = 0;
  gathered->length = 0;
  file->writeBehind = gathered;
}

bool GathersWrites(const FileObject* file) { return file->writeBehind != nullptr; }

bool GatherWrite(FileObject* file, const void* buffer, uint32_t count) {
  WriteBehind* gathered = file->writeBehind;
  if (gathered == nullptr || count > kWriteBehindBytes) return false;
  const int64_t at = file->position;
  if (gathered->length == 0) {
    gathered->start = at;
  } else if (at < gathered->start || at > gathered->start + gathered->length ||
             at + count - gathered->start > kWriteBehindBytes) {
    return false;
  }
  // within is at most length, so the copy may overwrite and extend the run; length grows only when
  // the write reaches past it.
  const auto within = static_cast<uint32_t>(at - gathered->start);
  std::memcpy(gathered->bytes + within, buffer, count);
  if (within + count > gathered->length) gathered->length = within + count;
  file->position += count;
  return true;
}

bool HandOverGathered(FileObject* file, int64_t offset, uint64_t count) {
  WriteBehind* gathered = file->writeBehind;
  if (gathered == nullptr || gathered->length == 0) return true;
  // A range that misses the run leaves it gathered, while count 0 always hands the run over.
  if (count != 0 && (offset + static_cast<int64_t>(count) <= gathered->start ||
                     offset >= gathered->start + gathered->length)) {
    return true;
  }
  const uint32_t length = gathered->length;
  // length is cleared before the write, so a failed write drops the bytes instead of leaving them
  // to be written again.
  gathered->length = 0;
  if (WriteAt(file->handle, gathered->bytes, length, gathered->start) < 0) {
    return RaiseSystemError(errno);
  }
  return true;
}

int64_t GatheredEnd(const FileObject* file) {
  const WriteBehind* gathered = file->writeBehind;
  if (gathered == nullptr || gathered->length == 0) return 0;
  return gathered->start + gathered->length;
}

void StopGathering(FileObject* file) {
  Release(file->writeBehind);
  file->writeBehind = nullptr;
}

}  // namespace qrd::files
