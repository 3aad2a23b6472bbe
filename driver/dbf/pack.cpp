// Removing deleted records for good: dbfPack. Records move towards the
// front of the file in chunks of up to 64,512 bytes.
#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/memo_file.h"
#include "driver/dbf/pack_journal.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/dbf/table_maintenance.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/frame/progress_window.h"

namespace qrd::dbf {

bool HasFieldOfType(const TableState& state, const char* letters) {
  for (int i = 0; i < state.fieldCount; ++i) {
    if (state.fields[i].type != 0 && std::strchr(letters, state.fields[i].type) != nullptr) {
      return true;
    }
  }
  return false;
}

namespace {

constexpr uint32_t kChunkBytes = 64512;
constexpr uint32_t kChunkShrink = 32768;


// The work buffer: a block as large as possible up to 64,512 bytes, or the
// old-image and current buffers when no block holds a record.
struct PackBuffer {
  uint8_t* bytes = nullptr;
  uint32_t capacity = 0;
  bool owned = false;

  explicit PackBuffer(TableState& state) {
    for (int64_t size = kChunkBytes; size > 0; size -= kChunkShrink) {
      bytes = static_cast<uint8_t*>(Allocate(static_cast<uint32_t>(size)));
      if (bytes != nullptr) {
        std::memset(bytes, 0, static_cast<size_t>(size));
        capacity = static_cast<uint32_t>(size);
        owned = true;
        break;
      }
    }
    if (capacity < state.recordLength) {
      if (owned) Release(bytes);
      bytes = state.oldImage;  // old image and current buffer lie side by side
      capacity = 2u * state.recordLength;
      owned = false;
    }
  }
  ~PackBuffer() {
    if (owned) Release(bytes);
  }
  PackBuffer(const PackBuffer&) = delete;
  PackBuffer& operator=(const PackBuffer&) = delete;
};

bool IsKept(uint8_t status) { return !IsDeletedStatus(status); }

// Looks at every kept record before anything moves. Without a password a
// table with any record stored encrypted is refused (850); and when the memo
// file is packed too, every memo reference must read as one (900 when not:
// a wrong password or a damaged record), since a memo whose reference cannot
// be read would be dropped.
bool RecordsMayBePacked(WORKAREA* wa, TableState& state, uint32_t count) {
  if (!TableChangeAllowed(wa, state)) return false;
  const bool memos = !HasFieldOfType(state, "VG") && HasFieldOfType(state, "M");
  if (PasswordSet(wa) && !memos) return true;
  std::vector<uint8_t> image(state.recordLength);
  for (uint32_t recno = 1; recno <= count; ++recno) {
    if (!ReadExactly(state.file, RecordPosition(state, recno), image.data(), state.recordLength)) {
      return false;
    }
    if (!IsKept(image[0])) continue;
    if (IsEncryptedStatus(image[0])) {
      if (!PasswordSet(wa)) return RaiseError(kErrPasswordRequired);
      DecryptRecordBody(wa, image.data(), state.recordLength);
    }
    for (int i = 0; memos && i < state.fieldCount; ++i) {
      const FieldEntry& field = state.fields[i];
      if (field.type == 'M' && !MemoReferenceReadable(image.data() + field.offset, field.length)) {
        return RaiseErrorText(kErrMemoFormat, state.path);
      }
    }
  }
  return true;
}

// Moves the kept records to the front; returns false after raising an error.
bool CompactRecords(WORKAREA* wa, TableState& state, uint32_t count, uint32_t* kept) {
  ProgressWindow progress(wa);
  PackBuffer buffer(state);
  const uint32_t length = state.recordLength;
  const uint32_t perChunk = buffer.capacity / length;
  uint32_t next = 1;
  uint32_t out = 0;
  while (next <= count) {
    uint32_t want = count - next + 1 < perChunk ? count - next + 1 : perChunk;
    if (files::Seek(state.file, RecordPosition(state, next), 0) < 0) return false;
    int64_t got = files::Read(state.file, buffer.bytes, want * length);
    if (got < 0) return false;
    uint32_t records = static_cast<uint32_t>(got / length);
    if (records == 0) return RaiseError(kErrFileRead);
    uint32_t keptHere = 0;
    for (uint32_t i = 0; i < records; ++i) {
      uint8_t* record = buffer.bytes + i * length;
      if (!IsKept(record[0])) continue;
      if (keptHere != i) std::memmove(buffer.bytes + keptHere * length, record, length);
      ++keptHere;
    }
    if (keptHere > 0 &&
        !WriteExactly(state.file, RecordPosition(state, out + 1), buffer.bytes, keptHere * length)) {
      return false;
    }
    progress.Report(static_cast<int>(static_cast<uint64_t>(next) * 100 / count));
    out += keptHere;
    next += records;
  }
  progress.Report(100);
  *kept = out;
  return true;
}

// Every file pack rewrites, with what this process holds of them written to
// the system, so that copies taken now are the table as it stands.
bool SettleForPack(WORKAREA* wa, TableState& state, bool packsMemos,
                   std::vector<std::string>* paths) {
  if (!FlushOwedHeader(wa, state) || !files::Flush(state.file, false)) return false;
  paths->emplace_back(files::FullPathOf(state.file));
  if (packsMemos && MemoFileOf(wa, state) != nullptr) {
    if (!files::Flush(state.memo, false)) return false;
    paths->emplace_back(files::FullPathOf(state.memo));
  }
  if (OrdersOpen(state)) {
    if (!FlushOrderFiles(state)) return false;
    for (std::string& path : OrderFilePaths(state)) paths->push_back(std::move(path));
  }
  return true;
}

uint16_t PackWhole(WORKAREA* wa, TableState& state);

uint16_t Pack(WORKAREA* wa, TableState& state) {
  if (state.shared) return RaiseError(kErrExclusiveRequired);
  state.cachedCount = -1;
  uint32_t count = RecordCount(state);
  if (count == 0) return TableChangeAllowed(wa, state) ? 1 : 0;
  if (!RecordsMayBePacked(wa, state, count)) return 0;
  // The table, its memo file and its indexes are rewritten in place, under
  // a journal that puts them all back should the pack not finish.
  const bool packsMemos = !HasFieldOfType(state, "VG") && HasFieldOfType(state, "M");
  std::vector<std::string> paths;
  if (!SettleForPack(wa, state, packsMemos, &paths)) return 0;
  PackJournal journal(paths.front(), paths);
  if (!journal.Begin()) return 0;
  const uint16_t result = PackWhole(wa, state);
  if (result == 0) return 0;
  bool settled = FlushOwedHeader(wa, state) && files::Flush(state.file, false) &&
                 (state.memo == nullptr || files::Flush(state.memo, false)) &&
                 (!OrdersOpen(state) || FlushOrderFiles(state));
  if (!settled || !journal.Commit()) return 0;
  return result;
}

uint16_t PackWhole(WORKAREA* wa, TableState& state) {
  uint32_t count = RecordCount(state);
  uint32_t kept = 0;
  if (!CompactRecords(wa, state, count, &kept)) return 0;
  if (!TruncateWithEndMarker(state.file, RecordPosition(state, kept + 1))) return 0;
  state.cachedCount = kept;
  bool result = !OrdersOpen(state) || RebuildOrders(wa, state);
  if (!RebuildQuery(wa, state)) result = false;
  state.cachedCount = -1;
  RecordCount(state);
  state.headerOwed = true;
  state.modified = true;
  // The buffer no longer matches the file: the record number now names
  // another record, or none.
  if (state.recno > kept) {
    GoPhantom(state);
  } else {
    state.loaded = false;
  }
  if (!HasFieldOfType(state, "VG") && HasFieldOfType(state, "M") && !PackMemoFile(wa, state)) {
    result = false;
  }
  return result ? 1 : 0;
}

}  // namespace
}  // namespace qrd::dbf

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfPack(WORKAREA* wa) {
  if (!qrd::Prepare(wa, "WC")) return 0;
  TableState* state = StateOf(wa);
  if (state == nullptr || state->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  ResetOrderPositions(*state);
  return Pack(wa, *state);
}
