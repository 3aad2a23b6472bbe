// Expressions of the xBase language compiled and evaluated by the driver
// against the current records of the open tables.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/driver_loader.h"
#include "engine/errors.h"
#include "engine/memory.h"
#include "engine/qrd60.h"
#include "engine/result_text.h"
#include "engine/task_context.h"
#include "engine/work_areas.h"

// A compiled expression handed to the caller: the driver's compiled code
// (engine memory) and the area that was selected when it was compiled.
struct QmExpression {
  void* compiled;
  int area;
};

namespace qm {
namespace {

int32_t g_errorPosition = -1;

// Where the last compile error was found: the driver raises syntax errors
// with the rest of the expression from that place. An incomplete
// expression (an operator without its right operand) comes with the whole
// text; what is missing is missing at its end.
int32_t ErrorPosition(const std::string& text) {
  if (qm_ErrorCode() == kErrExpressionIncomplete) return static_cast<int32_t>(text.size());
  std::string rest;
  if (!LastErrorDetail(&rest) || rest.size() > text.size()) return -1;
  size_t position = text.size() - rest.size();
  return text.compare(position, std::string::npos, rest) == 0 ? static_cast<int32_t>(position)
                                                                : -1;
}

struct Evaluated {
  char type = 0;  // the evaluator's letter: C N L D d n
  const void* data = nullptr;
  uint16_t length = 0;
};

bool Evaluate(const QmExpression* expression, Evaluated* result) {
  if (expression == nullptr) return RaiseError(kErrExpressionType, nullptr);
  WORKAREA* wa = WorkAreaOf(expression->area);
  Driver* driver = Driver::IfLoaded();
  if (wa == nullptr || driver == nullptr) return RaiseError(kErrWorkArea, nullptr);
  VALUE block{};
  block.data.ptr = expression->compiled;
  if (driver->Call<kSlot_dbfEvalBlock>(wa, &block) == 0) return false;
  const VALUE* item = wa->resultItem;
  if (item == nullptr || item->data.ptr == nullptr) return false;
  result->type = Task().resultType;
  result->data = item->data.ptr;
  result->length = item->length;
  return true;
}

}  // namespace
}  // namespace qm

QM_API QmExpression* qm_Compile(const char* text) {
  qm::g_errorPosition = -1;
  qm::OpenTable table = qm::SelectedTable();
  if (!table) return nullptr;
  const std::string source = text != nullptr ? text : "";
  if (table.driver->Call<kSlot_dbfCompile>(table.wa, source.c_str()) == 0) {
    qm::g_errorPosition = qm::ErrorPosition(source);
    return nullptr;
  }
  void* compiled = table.wa->resultItem != nullptr ? table.wa->resultItem->data.ptr : nullptr;
  if (compiled == nullptr) return nullptr;
  auto* expression = new (std::nothrow) QmExpression{compiled, qm::SelectedArea()};
  if (expression == nullptr) {
    qm::Release(compiled);
    qm::RaiseError(qm::kErrAllocation, nullptr);
  }
  return expression;
}

QM_API int32_t qm_ErrorPosition() { return qm::g_errorPosition; }

QM_API int32_t qm_Eval(QmExpression* expression, char* buffer, int32_t size, char* type) {
  qm::Evaluated result;
  if (!qm::Evaluate(expression, &result)) return -1;
  char letter = 0;
  std::string text = qm::ResultText(result.type, result.data, result.length, &letter);
  if (type != nullptr) *type = letter;
  if (buffer != nullptr && size > 0) {
    size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int32_t>(text.size());
}

QM_API int32_t qm_EvalBool(QmExpression* expression) {
  qm::Evaluated result;
  if (!qm::Evaluate(expression, &result)) return -1;
  if (result.type != 'L') return qm::RaiseError(qm::kErrExpressionType, nullptr), -1;
  int32_t value;
  std::memcpy(&value, result.data, sizeof value);
  return value != 0 ? 1 : 0;
}

QM_API void qm_FreeCompiled(QmExpression* expression) {
  if (expression == nullptr) return;
  qm::Release(expression->compiled);
  delete expression;
}
