/*
 * Manages the engine's side of work areas. ClaimArea takes the lowest free slot in the task's area
 * table, gives it a fresh WORKAREA and result item, and resets a parallel engine record of the
 * same index; FreeArea undoes that. The records hold the field layout and open orders that
 * FindField and FieldNumber search, while alias lookup asks the loaded driver for each open
 * table's alias.
 */
#include "engine/work_areas.h"

#include <strings.h>

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/memory.h"
#include "engine/progress.h"
#include "engine/task_context.h"

namespace qm {
namespace {

// Indexed by area number in step with the task's area table; an entry counts only while that area
// holds a WORKAREA.
AreaRecord g_records[kAreaTableSize];

// Largest alias the driver hands out is 10 characters; leave room.
constexpr int kAliasBufferSize = 64;

}  // namespace

int ClaimArea(int driverCode) {
  // Area 0 is skipped: the search starts at 1 and takes the first slot without a WORKAREA.
  int area = 1;
  while (area < kAreaTableSize && AreaSlot(area).area != nullptr) ++area;
  if (area == kAreaTableSize) return RaiseError(kErrMaximumFiles, nullptr), 0;
  auto* wa = static_cast<WORKAREA*>(Allocate(sizeof(WORKAREA)));
  auto* result = static_cast<VALUE*>(Allocate(sizeof(VALUE)));
  if (wa == nullptr || result == nullptr) {
    Release(wa);
    Release(result);
    return RaiseError(kErrAllocation, nullptr), 0;
  }
  wa->task = &Task();
  wa->areaNumber = static_cast<uint16_t>(area);
  wa->resultItem = result;
  AreaSlot(area).kind = static_cast<uint16_t>(driverCode);
  AreaSlot(area).area = wa;
  // Reset so nothing from an earlier table in this slot survives.
  g_records[area] = AreaRecord{};
  g_records[area].driverCode = driverCode;
  Task().currentArea = static_cast<uint16_t>(area);
  return area;
}

void FreeArea(int area) {
  if (area < 1 || area >= kAreaTableSize) return;
  AreaEntry& entry = AreaSlot(area);
  if (entry.area != nullptr) {
    Release(entry.area->resultItem);
    Release(entry.area);
  }
  entry.area = nullptr;
  entry.kind = 0;
  g_records[area] = AreaRecord{};
}

AreaRecord* RecordOf(int area) {
  return WorkAreaOf(area) != nullptr ? &g_records[area] : nullptr;
}

OpenTable SelectedTable() {
  WORKAREA* wa = WorkAreaOf(SelectedArea());
  Driver* driver = Driver::IfLoaded();
  if (wa == nullptr || driver == nullptr) {
    RaiseError(kErrWorkArea, nullptr);
    return {};
  }
  return {wa, driver};
}

int AreaOfAlias(const char* alias) {
  Driver* driver = Driver::IfLoaded();
  if (driver == nullptr || alias == nullptr || alias[0] == '\0') return 0;
  for (int area = 1; area < kAreaTableSize; ++area) {
    WORKAREA* wa = WorkAreaOf(area);
    // Areas with a WORKAREA but no table state are skipped before asking the driver.
    if (wa == nullptr || wa->tableState == nullptr) continue;
    char name[kAliasBufferSize] = {};
    driver->Call<kSlot_dbfAlias>(wa, name);
    if (strcasecmp(name, alias) == 0) return area;
  }
  return 0;
}

const FieldInfo* FindField(int area, const char* name) {
  AreaRecord* record = RecordOf(area);
  if (record == nullptr || name == nullptr) return nullptr;
  for (const FieldInfo& field : record->fields) {
    if (strcasecmp(field.name.c_str(), name) == 0) return &field;
  }
  return nullptr;
}

int FieldNumber(int area, const char* name) {
  const FieldInfo* field = FindField(area, name);
  if (field == nullptr) return 0;
  // Position in the field vector plus one; e.g. the third field gives 3.
  return static_cast<int>(field - RecordOf(area)->fields.data()) + 1;
}

}  // namespace qm
