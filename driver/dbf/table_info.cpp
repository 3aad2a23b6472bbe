// The table's own small operations: its alias, table information and
// releasing an abandoned work area.
#include <cstdio>
#include <cstring>

#include "driver/dbf/dates.h"
#include "driver/dbf/header_layout.h"
#include "driver/dbf/header_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_state.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"

namespace {

// Codes 98 and 99 ask for data to be written out; codes 1 to 6 read facts about the table.
enum InfoCode : uint16_t {
  kInfoPath = 1,
  kInfoAlias = 2,
  kInfoLastUpdate = 3,
  kInfoRecordLength = 4,
  kInfoEncrypted = 5,
  kInfoOpenMode = 6,
  kInfoSyncToDisk = 98,
  kInfoWriteBackCache = 99,
};

// "CCYYMMDD" of the header's last-update date.
void StoredHeaderDate(const qrd::dbf::TableState& state, char out[9]) {
  const qrd::dbf::HeaderDate date = qrd::dbf::ReadHeaderDate(state.header);
  // The modulo operations keep every part within its width, so the output always fits 9 bytes;
  // year 2005, month 3, day 7 gives "20050307".
  std::snprintf(out, 9, "%04u%02u%02u", static_cast<unsigned>(date.year) % 10000u,
                static_cast<unsigned>(date.month) % 100u, static_cast<unsigned>(date.day) % 100u);
}

uint16_t Info(WORKAREA* wa, qrd::dbf::TableState& state, uint16_t code, VALUE* value) {
  namespace files = qrd::files;
  switch (code) {
    case kInfoPath:
      // The caller's text buffer must be large enough for the path, and for the alias below.
      std::strcpy(value->data.text, state.path);
      return 1;
    case kInfoAlias:
      std::strcpy(value->data.text, state.alias);
      return 1;
    case kInfoLastUpdate: {
      char stored[9];
      StoredHeaderDate(state, stored);
      // The stored date is converted to the task's date picture: "CCYY.MM.DD" turns "20050307"
      // into "2005.03.07".
      qrd::dbf::FormatDate(stored, wa->task->datePicture, value->data.text);
      return 1;
    }
    case kInfoRecordLength:
      value->data.i32 = state.recordLength;
      return 1;
    case kInfoEncrypted:
      // The incoming value selects the question. Nonzero asks about the current record's status
      // byte, taken as blank when there is no record buffer; zero asks whether the header version
      // marks the table as encrypted.
      if (value->data.i32 != 0) {
        uint8_t status = state.record != nullptr ? state.record[0] : ' ';
        value->data.i32 = qrd::dbf::IsEncryptedStatus(status) ? 1 : 0;
      } else {
        value->data.i32 = qrd::dbf::ClassifyVersion(state.header[qrd::dbf::kHeaderVersion]).encrypted ? 1 : 0;
      }
      return 1;
    case kInfoOpenMode:
      // Read-only gives 1 even when the table is shared; otherwise shared gives 0 and exclusive
      // gives 2.
      value->data.i16 = state.readOnly ? 1 : (state.shared ? 0 : 2);
      return 1;
    // The table and its memos go first and the indexes after them, so that
    // no key reaches the file before its record.
    case kInfoSyncToDisk: {
      // A table without a file counts as success. Writing "&& ok" last lets every later step run
      // even after an earlier one fails.
      bool ok = state.file == nullptr || files::SyncToDisk(state.file);
      if (state.memo != nullptr) ok = files::SyncToDisk(state.memo) && ok;
      if (qrd::dbf::OrdersOpen(state)) ok = qrd::dbf::FlushOrderFiles(state, true) && ok;
      return ok ? 1 : 0;
    }
    case kInfoWriteBackCache: {
      // This code writes to the system only; code 98 goes on to the disk.
      bool ok = state.file == nullptr || files::Flush(state.file, true);
      if (state.memo != nullptr) ok = files::Flush(state.memo, true) && ok;
      if (qrd::dbf::OrdersOpen(state)) ok = qrd::dbf::FlushOrderFiles(state, false) && ok;
      return ok ? 1 : 0;
    }
    default:
      // Unknown codes succeed and leave value unchanged.
      return 1;
  }
}

}  // namespace

QRD_EXPORT uint16_t QRD_CALL dbfAlias(WORKAREA* wa, char* buffer) {
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  // An area without table state yields an empty alias.
  std::strcpy(buffer, state != nullptr ? state->alias : "");
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfInfo(WORKAREA* wa, uint16_t code, VALUE* value) {
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  if (state == nullptr) return 1;
  return Info(wa, *state, code, value);
}

QRD_EXPORT uint16_t QRD_CALL dbfRelease(WORKAREA* wa) {
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  // Only an area whose file was never opened is freed; an opened table stays for dbfClose.
  if (state == nullptr || state->fileEverOpened) return 1;
  qrd::dbf::DiscardTableState(wa);
  // The task is read before the work area itself is released.
  TaskContext* task = wa->task;
  qrd::Release(wa->resultItem);
  qrd::Release(wa);
  // The entry cleared is the task's current area, so the released area must be the current one.
  AreaEntry& entry = task->areaTable[task->currentArea];
  entry.kind = 0;
  entry.area = nullptr;
  task->currentArea = 0;
  return 1;
}
