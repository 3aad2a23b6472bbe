// What the order layer tells the expression functions about a work area's
// orders: the current order's number and key expression, and a record's key
// in an order named by its tag.
#pragma once

#include "driver/expr/order_hooks.h"

namespace qrd::ntx {

expr::OrderHooks ExpressionOrderAnswers();

}  // namespace qrd::ntx
