// ORDER(), ORDKEY(), INDEXKEY() and QKEYVAL(): answers from the order layer.
#include <string>

#include "driver/dbf/dates.h"
#include "driver/expr/order_hooks.h"
#include "driver/ntx/expression_order_answers.h"
#include "driver/expr/routines.h"
#include "driver/expr/string_space.h"
#include "driver/expr/value_text.h"

namespace qrd::expr {
namespace {

// Starts with the order layer's answers. InstallOrderHooks replaces all three members at once, and
// a null member makes the routines below give the natural-order answer.
OrderHooks g_hooks = ntx::ExpressionOrderAnswers();

}  // namespace

void InstallOrderHooks(const OrderHooks& hooks) { g_hooks = hooks; }
const OrderHooks& InstalledOrderHooks() { return g_hooks; }

void RoutineOrder(Machine& m, StackEntry* first) {
  // With no hook or no evaluation area, order 0 (natural order) is reported.
  uint16_t order = 0;
  if (g_hooks.currentOrder != nullptr && m.evalArea != nullptr) {
    order = g_hooks.currentOrder(m.evalArea);
  }
  SetNumber(m, first, order);
}

void RoutineOrdKey(Machine& m, StackEntry* first) {
  std::string key;
  if (g_hooks.currentKeyExpression != nullptr && m.evalArea != nullptr) {
    key = g_hooks.currentKeyExpression(m.evalArea);
  }
  SetText(m, first, key);
}

void RoutineQKeyVal(Machine& m, StackEntry* first) {
  // The tag is copied into a string so that the hook receives a zero-terminated name.
  std::string tag(TextOf(first));
  char type = 0;
  std::string key;
  bool found = false;
  if (g_hooks.currentKey != nullptr && m.evalArea != nullptr) {
    // Moving another order may evaluate its key: keep this evaluation's values.
    StringSpaceSave save(*m.task);
    found = g_hooks.currentKey(m.evalArea, tag.c_str(), &type, &key);
  }
  // An unknown tag, or an area without records, gives an empty C result rather than a failure.
  if (!found) return (void)SetText(m, first, "");
  switch (type) {
    case 'L':
      // A logical key counts as true only when its text is exactly "T".
      SetLogical(m, first, key == "T");
      return;
    case 'D':
      // A key shorter than kDateTextLength gives the area's blank date. Either way the value is
      // stored as a number of type 'd'.
      SetNumber(m, first, key.size() >= dbf::kDateTextLength
                              ? dbf::DateValueOfText(key.c_str(), BlankDate(m)) : BlankDate(m),
                'd');
      return;
    case 'N':
      SetNumber(m, first, NumberOfText(key));
      return;
    // C keys, and any type not listed above, come back as text.
    default:
      SetText(m, first, key);
  }
}

}  // namespace qrd::expr
