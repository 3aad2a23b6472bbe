/*
 * Out-of-line helpers for the evaluation machine: the blank date of the evaluation area, the
 * out-of-room failure path, and narrowing a number to a 32-bit integer.
 */
#include "driver/expr/machine.h"

#include <cmath>
#include <limits>

#include "driver/dbf/dates.h"
#include "driver/expr/areas.h"
#include "driver/frame/errors.h"

namespace qrd::expr {

double BlankDate(const Machine& m) { return dbf::BlankDateValue(*m.task, m.evalAreaNumber); }

bool NoRoom(StackEntry* e) {
  RaiseError(kErrMaxParameters);
  Fail(e);
  return false;
}

int32_t IntegerOf(const StackEntry* e) { return IntegerOfNumber(NumberOf(e)); }

int32_t IntegerOfNumber(double number) {
  // Truncates toward zero and then saturates: 3e10 gives 2147483647, -2.7 gives -2, and NaN gives
  // 0.
  double v = std::trunc(number);
  if (std::isnan(v)) return 0;
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace qrd::expr
