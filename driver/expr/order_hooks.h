// What the expression functions ORDER(), ORDKEY(), INDEXKEY() and QKEYVAL()
// ask of the order layer. The order layer's own answers are installed from
// the start; tests may install others.
#pragma once

#include <cstdint>
#include <string>

#include "driver/frame/records.h"

namespace qrd::expr {

struct OrderHooks {
  // Number of the area's current order, 0 for natural order.
  uint16_t (*currentOrder)(WORKAREA* wa) = nullptr;
  // Key expression of the area's current order, empty for natural order.
  std::string (*currentKeyExpression)(WORKAREA* wa) = nullptr;
  // The current record's key in the order whose tag name equals `tag`
  // (ignoring case): makes that order current, positions it on the record's
  // entry, reads the key, and restores the previous order. Sets *type to the
  // order's key type ('C', 'N', 'L' or 'D') and *key to the key text. False
  // when the area has no such order or no records.
  bool (*currentKey)(WORKAREA* wa, const char* tag, char* type, std::string* key) = nullptr;
};

// Installs the order layer's answers (process-wide; a null member keeps the
// natural-order answer).
void InstallOrderHooks(const OrderHooks& hooks);
const OrderHooks& InstalledOrderHooks();

}  // namespace qrd::expr
