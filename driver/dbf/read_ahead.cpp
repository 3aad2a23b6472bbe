#include "driver/dbf/read_ahead.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>

#include "driver/dbf/table_io.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {

struct ReadAhead {
  uint32_t lastRecno;     // the record read last, through the run or not
  uint32_t first;         // first record of the run
  uint32_t count;         // records in the run; 0: no run
  uint32_t capacity;      // records the buffer holds
  uint64_t lockRequests;  // the table's lock requests when the run was read
  uint64_t writes;        // writes through the table's file when the run was read
  int64_t readAt;         // when the run was read, in milliseconds
  uint8_t bytes[1];       // capacity records
};

namespace {

// A coarse monotonic clock is read from memory, without a system call.
int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

ReadAhead* RunOf(TableState& state) {
  if (state.readAhead != nullptr) return state.readAhead;
  const uint32_t capacity = std::max<uint32_t>(1, kReadAheadBytes / state.recordLength);
  const size_t size = offsetof(ReadAhead, bytes) + static_cast<size_t>(capacity) * state.recordLength;
  auto* run = static_cast<ReadAhead*>(Allocate(static_cast<uint32_t>(size)));
  if (run == nullptr) return nullptr;
  run->lastRecno = 0;
  run->first = 0;
  run->count = 0;
  run->capacity = capacity;
  run->lockRequests = 0;
  run->writes = 0;
  run->readAt = 0;
  state.readAhead = run;
  return run;
}

bool Serves(const ReadAhead& run, const TableState& state, uint32_t recno) {
  if (run.count == 0 || recno < run.first || recno - run.first >= run.count ||
      run.writes != files::WritesThrough(state.file)) {
    return false;
  }
  // Nobody else writes a table held exclusively.
  if (!state.shared) return true;
  return run.lockRequests == state.locks.lockRequests &&
         NowMilliseconds() - run.readAt <= kReadAheadLifeMilliseconds;
}

// Reads the run from record recno on; false after raising an error.
bool ReadRun(ReadAhead& run, TableState& state, uint32_t recno) {
  run.count = 0;
  const int64_t offset = RecordPosition(state, recno);
  if (files::Seek(state.file, offset, 0) != offset) return false;
  const int64_t got =
      files::Read(state.file, run.bytes, run.capacity * static_cast<uint32_t>(state.recordLength));
  if (got < 0) return false;
  if (got < state.recordLength) return RaiseError(kErrFileRead);
  run.first = recno;
  run.count = static_cast<uint32_t>(got / state.recordLength);
  run.lockRequests = state.locks.lockRequests;
  run.writes = files::WritesThrough(state.file);
  run.readAt = state.shared ? NowMilliseconds() : 0;
  return true;
}

}  // namespace

bool ReadAheadApplies(const TableState& state) {
  if (state.file == nullptr) return false;
  const files::AccessMode access = files::Access(state.file);
  if (!state.shared) return access == files::kCachedExclusive;
  return state.readOnly && access == files::kDirect;
}

bool ReadAheadRecord(TableState& state, uint32_t recno, uint8_t* image) {
  ReadAhead* run = RunOf(state);
  const bool next = state.readOnward && run != nullptr && run->lastRecno != 0 &&
                    recno == run->lastRecno + 1;
  state.readOnward = false;
  if (!next) {
    // Not reading on in record order: this record comes from the file.
    if (run != nullptr) {
      run->count = 0;
      run->lastRecno = recno;
    }
    return ReadExactly(state.file, RecordPosition(state, recno), image, state.recordLength);
  }
  run->lastRecno = 0;
  if (!Serves(*run, state, recno) && !ReadRun(*run, state, recno)) return false;
  std::memcpy(image, run->bytes + static_cast<size_t>(recno - run->first) * state.recordLength,
              state.recordLength);
  run->lastRecno = recno;
  return true;
}

void FreeReadAhead(TableState& state) {
  Release(state.readAhead);
  state.readAhead = nullptr;
}

}  // namespace qrd::dbf
