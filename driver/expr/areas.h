// The work areas an expression reaches through the engine's area table, and
// which of them belong to this driver.
#pragma once

#include <cstdint>

#include "driver/dbf/table_state.h"
#include "driver/frame/records.h"

namespace qrd::expr {

// The work area registered under an area number, or null. Inline: every
// field operand and comparison of an evaluation asks.
inline WORKAREA* AreaWorkArea(const TaskContext& task, uint16_t area) {
  if (task.areaTable == nullptr || area >= kAreaTableSize) return nullptr;
  return task.areaTable[area].area;
}

// The driver's own table state of an area, when the area is served by this
// driver (table kinds 1 to 4) and has a table; otherwise null.
inline dbf::TableState* DriverTableState(const TaskContext& task, uint16_t area) {
  WORKAREA* wa = AreaWorkArea(task, area);
  if (wa == nullptr) return nullptr;
  uint16_t kind = task.areaTable[area].kind;
  if (kind < 1 || kind > 4) return nullptr;
  return dbf::StateOf(wa);
}

// Selects another area as the task's current one for the life of the object.
class CurrentAreaSwitch {
 public:
  CurrentAreaSwitch(TaskContext& task, uint16_t area) : task_(task), saved_(task.currentArea) {
    task.currentArea = area;
  }
  ~CurrentAreaSwitch() { task_.currentArea = saved_; }
  CurrentAreaSwitch(const CurrentAreaSwitch&) = delete;
  CurrentAreaSwitch& operator=(const CurrentAreaSwitch&) = delete;

 private:
  TaskContext& task_;
  uint16_t saved_;
};

// Marks the engine's field services as called by the driver: the task's
// field-lookup mark is 1 and the table's OEM flag is off while it lives.
class FieldServiceScope {
 public:
  FieldServiceScope(TaskContext& task, dbf::TableState* state);
  ~FieldServiceScope();
  FieldServiceScope(const FieldServiceScope&) = delete;
  FieldServiceScope& operator=(const FieldServiceScope&) = delete;

 private:
  TaskContext& task_;
  dbf::TableState* state_;
  uint16_t savedMark_;
  bool savedOem_ = false;
};

}  // namespace qrd::expr
