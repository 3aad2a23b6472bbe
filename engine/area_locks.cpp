/*
 * Asks a table's driver about locks through its lock slot, and compares work areas that have the
 * same file open. RunLock fills in one request and returns the driver's result, while
 * LockedRecords counts the lock list first and then lists it. HeldByAnotherArea matches other
 * areas by the path the driver reports and asks each match what it holds.
 */
#include "engine/area_locks.h"

#include <algorithm>
#include <cstring>

#include "engine/driver_loader.h"
#include "engine/task_context.h"

namespace qm {
namespace {

constexpr uint16_t kInfoPath = 1;
constexpr size_t kPathBufferSize = 1024;

// The driver writes the path into the caller's buffer through value.data.text; false when the info
// call fails.
bool TablePath(const OpenTable& table, char (&path)[kPathBufferSize]) {
  VALUE value{};
  value.data.text = path;
  return table.driver->Call<kSlot_dbfInfo>(table.wa, kInfoPath, &value) != 0;
}

bool Holds(const OpenTable& open, int32_t recno) {
  DBLOCKINFO info{};
  // A nonzero test of the whole file counts as held, whatever recno was asked.
  if (RunLock(open, kTestLock, kWholeFile, &info) != 0) return true;
  bool ok = false;
  const std::vector<int32_t> records = LockedRecords(open, &ok);
  // When the whole file is asked about, any record in the lock list counts.
  if (recno == kWholeFile) return !records.empty();
  return std::find(records.begin(), records.end(), recno) != records.end();
}

}  // namespace

int32_t RunLock(const OpenTable& table, LockMethod method, int32_t recno, DBLOCKINFO* info) {
  info->recno = recno;
  info->method = method;
  info->result = 0;
  table.driver->Call<kSlot_dbfLock>(table.wa, info);
  return info->result;
}

std::vector<int32_t> LockedRecords(const OpenTable& table, bool* ok) {
  DBLOCKINFO info{};
  *ok = RunLock(table, kCountLocks, 0, &info) != 0;
  // An empty list leaves ok true; only a failed count makes it false.
  if (!*ok || info.count == 0) return {};
  // The driver fills as many slots as the list has entries.
  std::vector<int32_t> records(info.count);
  info.list = records.data();
  *ok = RunLock(table, kListLocks, 0, &info) != 0;
  return *ok ? records : std::vector<int32_t>{};
}

bool HeldByAnotherArea(const OpenTable& table, int32_t recno) {
  char path[kPathBufferSize] = {};
  // Without the table's own path no other area can be matched, so nothing counts as held.
  if (!TablePath(table, path)) return false;
  for (int area = 1; area < kAreaTableSize; ++area) {
    WORKAREA* wa = WorkAreaOf(area);
    // Skips empty slots, the asking area itself and areas with no open table.
    if (wa == nullptr || wa == table.wa || wa->tableState == nullptr) continue;
    const OpenTable other{wa, table.driver};
    char otherPath[kPathBufferSize] = {};
    if (!TablePath(other, otherPath) || std::strcmp(path, otherPath) != 0) continue;
    if (Holds(other, recno)) return true;
  }
  return false;
}

}  // namespace qm
