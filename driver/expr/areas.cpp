/*
 * Sets the task's field-lookup mark to 1 and clears a table's OEM flag while the scope lives, then
 * restores both saved values.
 */
#include "driver/expr/areas.h"

namespace qrd::expr {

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
