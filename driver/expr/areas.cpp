#include "driver/expr/areas.h"

namespace qrd::expr {

WORKAREA* AreaWorkArea(const TaskContext& task, uint16_t area) {
  if (task.areaTable == nullptr || area >= kAreaTableSize) return nullptr;
  return task.areaTable[area].area;
}

dbf::TableState* DriverTableState(const TaskContext& task, uint16_t area) {
  WORKAREA* wa = AreaWorkArea(task, area);
  if (wa == nullptr) return nullptr;
  uint16_t kind = task.areaTable[area].kind;
  if (kind < 1 || kind > 4) return nullptr;
  return dbf::StateOf(wa);
}

FieldServiceScope::FieldServiceScope(TaskContext& task, dbf::TableState* state)
    : task_(task), state_(state), savedMark_(task.fieldLookupMark) {
  task.fieldLookupMark = 1;
  if (state_ != nullptr) {
    savedOem_ = state_->oem;
    state_->oem = false;
  }
}

FieldServiceScope::~FieldServiceScope() {
  task_.fieldLookupMark = savedMark_;
  if (state_ != nullptr) state_->oem = savedOem_;
}

}  // namespace qrd::expr
