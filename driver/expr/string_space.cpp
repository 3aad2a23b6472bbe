/*
 * Saves the start of a task's scratch buffer and its evaluation result fields when constructed,
 * and writes all of them back when destroyed, so nested work can reuse the same space. The bytes
 * are copied from the front of the buffer, so the in-use part must lie there.
 */
#include "driver/expr/string_space.h"

#include <cstring>

#include "driver/expr/machine.h"

namespace qrd::expr {

StringSpaceSave::StringSpaceSave(TaskContext& task)
    : task_(task),
      free_(task.freeStringSpace),
      evaluating_(task.evaluatingMark),
      evaluationArea_(task.evaluationArea),
      resultType_(task.resultType),
      resultLength_(task.resultLength),
      resultDecimals_(task.resultDecimals) {
  // Only the part in use needs keeping; an idle task keeps all of it.
  size_t used = evaluating_ != 0 && free_ <= kStringSpaceSize ? kStringSpaceSize - free_
                                                              : kStringSpaceSize;
  bytes_.assign(task.scratchBuffer, task.scratchBuffer + used);
}

StringSpaceSave::~StringSpaceSave() {
  // An empty copy leaves the buffer as it is, but the saved fields are still restored.
  if (!bytes_.empty()) std::memcpy(task_.scratchBuffer, bytes_.data(), bytes_.size());
  task_.freeStringSpace = free_;
  task_.evaluatingMark = evaluating_;
  task_.evaluationArea = evaluationArea_;
  task_.resultType = resultType_;
  task_.resultLength = resultLength_;
  task_.resultDecimals = resultDecimals_;
}

}  // namespace qrd::expr
