#include "driver/expr/machine.h"

#include <cmath>
#include <limits>

#include "driver/dbf/dates.h"
#include "driver/expr/areas.h"
#include "driver/frame/errors.h"

namespace qrd::expr {

double BlankDate(const Machine& m) { return dbf::BlankDateValue(*m.task, m.evalAreaNumber); }

bool Reserve(Machine& m, StackEntry* e, size_t bytes) {
  if (bytes + 1 <= FreeBytes(m)) return true;
  RaiseError(kErrMaxParameters);
  Fail(e);
  return false;
}

int32_t IntegerOf(const StackEntry* e) { return IntegerOfNumber(NumberOf(e)); }

int32_t IntegerOfNumber(double number) {
  double v = std::trunc(number);
  if (std::isnan(v)) return 0;
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool SetNumber(Machine& m, StackEntry* e, double value, char type) {
  if (!Reserve(m, e, sizeof value)) return false;
  std::memcpy(e->data, &value, sizeof value);
  e->type = type;
  e->length = sizeof value;
  e->null = false;
  return true;
}

bool SetLogical(Machine& m, StackEntry* e, bool value) {
  if (!Reserve(m, e, sizeof(int32_t))) return false;
  int32_t v = value ? 1 : 0;
  std::memcpy(e->data, &v, sizeof v);
  e->type = 'L';
  e->length = sizeof v;
  e->null = false;
  return true;
}

bool SetText(Machine& m, StackEntry* e, std::string_view text, char type) {
  if (!Reserve(m, e, text.size())) return false;
  if (!text.empty()) std::memmove(e->data, text.data(), text.size());
  e->type = type;
  e->length = static_cast<int32_t>(text.size());
  e->null = false;
  return true;
}

}  // namespace qrd::expr
