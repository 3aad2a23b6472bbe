// The order layer's answers to the expression functions ORDER(), ORDKEY(),
// INDEXKEY() and QKEYVAL(): the expression layer's defaults.
#include <cstring>
#include <string>
#include <vector>

#include "driver/expr/expression.h"
#include "driver/ntx/expression_order_answers.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/order_state.h"
#include "platform/ascii_case.h"

namespace qrd::ntx {
namespace {

uint16_t CurrentOrderNumber(WORKAREA* wa) {
  dbf::TableState* state = dbf::StateOf(wa);
  OrderState* order = state != nullptr ? CurrentOrder(*state) : nullptr;
  return order != nullptr ? order->number : 0;
}

std::string CurrentKeyExpression(WORKAREA* wa) {
  dbf::TableState* state = dbf::StateOf(wa);
  OrderState* order = state != nullptr ? CurrentOrder(*state) : nullptr;
  if (order == nullptr || order->keyExpr == nullptr) return {};
  return expr::SourceText(order->keyExpr);
}

// The key the current record has in the order with this tag name (the file
// name with or without its extension), built from the record itself.
bool CurrentKeyOf(WORKAREA* wa, const char* tag, char* type, std::string* key) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr || state->eof) return false;
  for (OrderState* order = FirstOrder(*state); order != nullptr; order = order->next) {
    std::string name(order->tagName);
    std::string stem = name.substr(0, name.find('.'));
    if (!platform::EqualsIgnoreAsciiCase(name, tag) &&
        !platform::EqualsIgnoreAsciiCase(stem, tag)) {
      continue;
    }
    std::vector<uint8_t> bytes(order->geometry.keySize);
    if (!BuildKey(*order, bytes.data())) return false;
    if (order->keyType == 'N') NumericKeyToText(bytes.data(), order->geometry.keySize);
    *type = order->keyType;
    key->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }
  return false;
}

}  // namespace

expr::OrderHooks ExpressionOrderAnswers() {
  expr::OrderHooks hooks;
  hooks.currentOrder = CurrentOrderNumber;
  hooks.currentKeyExpression = CurrentKeyExpression;
  hooks.currentKey = CurrentKeyOf;
  return hooks;
}

}  // namespace qrd::ntx
