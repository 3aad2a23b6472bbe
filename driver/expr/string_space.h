// Saving the task's StringSpace and evaluation state around work that may
// run an evaluation of its own (forcing a relation, moving another order).
#pragma once

#include <vector>

#include "driver/frame/records.h"

namespace qrd::expr {

class StringSpaceSave {
 public:
  explicit StringSpaceSave(TaskContext& task);
  ~StringSpaceSave();
  StringSpaceSave(const StringSpaceSave&) = delete;
  StringSpaceSave& operator=(const StringSpaceSave&) = delete;

 private:
  TaskContext& task_;
  std::vector<char> bytes_;
  uint16_t free_;
  int32_t evaluating_;
  uint16_t evaluationArea_;
  char resultType_;
  uint16_t resultLength_;
  int16_t resultDecimals_;
};

}  // namespace qrd::expr
