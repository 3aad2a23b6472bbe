// Moving through the selected table and working on its records. Every call
// acts on the selected area; without a table there the call fails with
// error 3200 (qm_Eof and qm_Bof then answer 1, so that read loops end).
#include <cstring>

#include "engine/driver_loader.h"
#include "engine/qrd60.h"
#include "engine/relations.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

namespace {

constexpr uint16_t kAppendBlank = 0;  // dbfAppend mode: new blank record
constexpr uint16_t kAppendOk = 0;
constexpr uint16_t kWholeRecord = 0;  // dbfGetValue field number for the record buffer
constexpr uint16_t kInfoRecordLength = 4;
constexpr uint16_t kInfoSyncToDisk = 98;
constexpr uint16_t kInfoWriteBackCache = 99;

int32_t Result(uint16_t driverResult) { return driverResult != 0 ? 1 : 0; }

// After the table moved: its related children follow on their next use.
int32_t Moved(const qm::OpenTable& table, uint16_t driverResult) {
  qm::SyncChildren(*table.driver, table.wa);
  return Result(driverResult);
}

}  // namespace

#define QM_TABLE_OR(failure)                   \
  qm::OpenTable table = qm::SelectedTable();   \
  if (!table) return failure

QM_API int32_t qm_RecCount() {
  QM_TABLE_OR(0);
  uint32_t count = 0;
  table.driver->Call<kSlot_dbfRecCount>(table.wa, &count);
  return static_cast<int32_t>(count);
}

QM_API int32_t qm_RecSize() {
  QM_TABLE_OR(0);
  VALUE value{};
  table.driver->Call<kSlot_dbfInfo>(table.wa, kInfoRecordLength, &value);
  return value.data.i32;
}

QM_API int32_t qm_GoTop() {
  QM_TABLE_OR(0);
  return Moved(table, table.driver->Call<kSlot_dbfGoTop>(table.wa));
}

QM_API int32_t qm_GoBottom() {
  QM_TABLE_OR(0);
  return Moved(table, table.driver->Call<kSlot_dbfGoBottom>(table.wa));
}

// Skips over the records the user sees (scope, filter, deleted setting, query).
QM_API int32_t qm_Skip(int32_t count) {
  QM_TABLE_OR(0);
  return Moved(table, table.driver->Call<kSlot_dbfSkipFilter>(table.wa, count));
}

QM_API int32_t qm_Go(int32_t recno) {
  QM_TABLE_OR(0);
  return Moved(table, table.driver->Call<kSlot_dbfGo>(table.wa, static_cast<uint32_t>(recno)));
}

QM_API int32_t qm_Eof() {
  QM_TABLE_OR(1);
  int32_t flag = 1;
  table.driver->Call<kSlot_dbfEof>(table.wa, &flag);
  return flag != 0 ? 1 : 0;
}

QM_API int32_t qm_Bof() {
  QM_TABLE_OR(1);
  int32_t flag = 1;
  table.driver->Call<kSlot_dbfBof>(table.wa, &flag);
  return flag != 0 ? 1 : 0;
}

QM_API int32_t qm_RecNo() {
  QM_TABLE_OR(0);
  VALUE value{};
  if (table.driver->Call<kSlot_dbfRecno>(table.wa, &value) == 0) return 0;
  return value.data.i32;
}

QM_API int32_t qm_GetRecord(char* buffer) {
  QM_TABLE_OR(0);
  VALUE value{};
  value.type = kValueCharacter;
  value.data.text = buffer;
  return Result(table.driver->Call<kSlot_dbfGetValue>(table.wa, kWholeRecord, &value, 0));
}

QM_API int32_t qm_PutRecord(const char* buffer) {
  QM_TABLE_OR(0);
  return Result(table.driver->Call<kSlot_dbfPutRec>(
      table.wa, reinterpret_cast<const uint8_t*>(buffer)));
}

QM_API int32_t qm_AppendBlank() {
  QM_TABLE_OR(0);
  return table.driver->Call<kSlot_dbfAppend>(table.wa, kAppendBlank) == kAppendOk ? 1 : 0;
}

// The record buffer goes to the driver's file layer; at the normal level its
// cache then goes into the files (table and memo first, the indexes after
// them, so that no key reaches a file before its record), at the full level
// on to the disk.
QM_API int32_t qm_Commit() {
  QM_TABLE_OR(0);
  if (table.driver->Call<kSlot_dbfFlush>(table.wa) == 0) return 0;
  const qm::AreaRecord* record = qm::RecordOf(qm::SelectedArea());
  const int level = record != nullptr ? record->commitLevel : QM_COMMIT_NORMAL;
  if (level == QM_COMMIT_NONE) return 1;
  VALUE ignored{};
  if (table.driver->Call<kSlot_dbfInfo>(table.wa, kInfoWriteBackCache, &ignored) == 0) return 0;
  if (level == QM_COMMIT_FULL &&
      table.driver->Call<kSlot_dbfInfo>(table.wa, kInfoSyncToDisk, &ignored) == 0) {
    return 0;
  }
  return 1;
}

QM_API int32_t qm_Delete() {
  QM_TABLE_OR(0);
  return Result(table.driver->Call<kSlot_dbfDelete>(table.wa));
}

QM_API int32_t qm_Recall() {
  QM_TABLE_OR(0);
  return Result(table.driver->Call<kSlot_dbfRecall>(table.wa));
}

QM_API int32_t qm_Deleted() {
  QM_TABLE_OR(0);
  uint16_t flag = 0;
  table.driver->Call<kSlot_dbfDeleted>(table.wa, &flag);
  return flag != 0 ? 1 : 0;
}

QM_API int32_t qm_Pack() {
  QM_TABLE_OR(0);
  return Result(table.driver->Call<kSlot_dbfPack>(table.wa));
}

QM_API int32_t qm_Zap() {
  QM_TABLE_OR(0);
  return Result(table.driver->Call<kSlot_dbfZap>(table.wa));
}
