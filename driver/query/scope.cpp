// Scopes of the current order: dbfSetScope and dbfClearScope, and the key
// range tests that the order walks use.
#include "driver/query/scope.h"

#include <cstring>
#include <string>

#include "driver/dbf/dates.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/key_build.h"
#include "driver/ntx/key_compare.h"
#include "driver/ntx/ntx_header.h"

namespace qrd::query {
namespace {

// One value of a scope: its text and its key form.
struct ScopeValue {
  std::string text;
  std::string key;
};

// The value as the order keeps it. Number values are always read as
// numbers and formatted to the key's width and decimals, so that "5" and
// "   5.00" bound the same keys.
ScopeValue MakeValue(const ntx::OrderState& order, const char* given) {
  const int keySize = order.geometry.keySize;
  ScopeValue v;
  v.text = given != nullptr ? given : "";
  switch (order.keyType) {
    case 'N': {
      const double number = dbf::ReadDouble(v.text.data(), v.text.size(), '.');
      char text[dbf::kMaxNumberWidth + 1];
      dbf::FormatNumber(number, keySize, order.keyDecimals, text);
      v.text = text;
      v.key = v.text;
      ntx::NumericKeyFromText(reinterpret_cast<uint8_t*>(v.key.data()), keySize);
      break;
    }
    case 'L': {
      const char c = v.text.empty() ? 'F' : v.text[0];
      v.key = (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? "T" : "F";
      break;
    }
    default:
      if (v.text.size() > static_cast<size_t>(keySize)) v.text.resize(static_cast<size_t>(keySize));
      v.key = v.text;
      break;
  }
  if (v.text.size() > static_cast<size_t>(keySize)) v.text.resize(static_cast<size_t>(keySize));
  return v;
}

// A C value inside double quotes; a double quote in it becomes "+'"'+".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') {
      out += "\"+'\"'+\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool PictureHasCentury(const char* picture) {
  int letters = 0;
  for (const char* p = picture; *p != '\0'; ++p) {
    if (*p == 'Y' || *p == 'y' || *p == 'C' || *p == 'c') ++letters;
  }
  return letters >= 4;
}

// A date constant for the condition: ctod() of the date in the engine's
// picture when that picture keeps the century, else stod() of the
// CCYYMMDD text, so that no date moves to another century on the way.
std::string DateConstant(const TaskContext* task, const std::string& ccyymmdd) {
  std::string date = ccyymmdd;
  date.resize(dbf::kDateTextLength, ' ');
  if (task != nullptr && PictureHasCentury(task->datePicture)) {
    char text[sizeof task->datePicture + 1] = {};
    dbf::FormatDate(date.c_str(), task->datePicture, text);
    return "ctod('" + std::string(text) + "')";
  }
  return "stod('" + date + "')";
}

// The condition text for the scope; keyText is the order's key expression.
std::string ConditionText(const TaskContext* task, char keyType, const std::string& k,
                          const ScopeValue& top, const ScopeValue* bottom) {
  switch (keyType) {
    case 'L':
      return k + "= ." + top.key + ".";
    case 'D':
      if (bottom == nullptr) return k + "= " + DateConstant(task, top.text);
      return k + ">= " + DateConstant(task, top.text) + " .and. " + k + "<= " +
             DateConstant(task, bottom->text);
    case 'N':
      if (bottom == nullptr) return k + "=" + top.text;
      return k + ">=" + top.text + " .and. " + k + "<=" + bottom->text;
    default:
      if (bottom == nullptr) return k + "=" + Quoted(top.text);
      return k + ">=" + Quoted(top.text) + " .and. " + k + "<=" + Quoted(bottom->text);
  }
}

// Reads one of the engine's order texts (slot 10 or 11) with the field
// lookup mark set and the table's OEM flag off, as the engine expects.
// hasService is false when the engine offers no such slot.
std::string EngineOrderText(WORKAREA* wa, dbf::TableState& state,
                            const char* (QRD_CALL* EngineServices::*slot)(), bool* hasService) {
  EngineServices* engine = Engine();
  *hasService = engine != nullptr && engine->*slot != nullptr;
  if (!*hasService) return {};
  TaskContext* task = wa->task;
  const uint16_t savedMark = task != nullptr ? task->fieldLookupMark : 0;
  const bool savedOem = state.oem;
  if (task != nullptr) task->fieldLookupMark = 1;
  state.oem = false;
  const char* text = (engine->*slot)();
  std::string result = text != nullptr ? text : "";
  if (task != nullptr) task->fieldLookupMark = savedMark;
  state.oem = savedOem;
  return result;
}

uint8_t* CopyBytes(const std::string& bytes) {
  auto* copy = static_cast<uint8_t*>(Allocate(static_cast<uint32_t>(bytes.size() + 1)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = 0;
  return copy;
}

}  // namespace

void FreeScope(ntx::OrderState& order) {
  ScopeData* scope = ScopeOf(order);
  if (scope == nullptr) return;
  Release(scope->topText);
  Release(scope->bottomText);
  Release(scope->firstKey);
  Release(scope->lastKey);
  FreeCondition(scope->condition);
  Release(scope);
  order.scope = nullptr;
}

int KeyAgainstScope(const ntx::OrderState& order, const uint8_t* key) {
  const ScopeData* scope = ScopeOf(order);
  if (scope == nullptr) return 0;
  if (ntx::CompareKeys(order, scope->firstKey, key, scope->firstLength) > 0) return -1;
  if (ntx::CompareKeys(order, scope->lastKey, key, scope->lastLength) < 0) return 1;
  return 0;
}

}  // namespace qrd::query

using namespace qrd;
using namespace qrd::query;

QRD_EXPORT uint16_t QRD_CALL dbfSetScope(WORKAREA* wa, DBSCOPE* given) {
  if (!Prepare(wa, "RC")) return 0;
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (given == nullptr) return RaiseError(kErrInvalidAddress);
  ntx::OrderState* order = ntx::CurrentOrder(*state);
  // Without a current order there is nothing to scope: a quiet failure.
  if (ntx::FirstOrder(*state) == nullptr || order == nullptr) return 0;
  dbf::ResetOrderPositions(*state);
  FreeScope(*order);

  const ScopeValue top = MakeValue(*order, given->top);
  const bool hasBottom = given->bottom != nullptr;
  const ScopeValue bottom = hasBottom ? MakeValue(*order, given->bottom) : top;

  auto* scope = static_cast<ScopeData*>(Allocate(sizeof(ScopeData)));
  if (scope == nullptr) return RaiseError(kErrAllocation);
  new (scope) ScopeData();
  order->scope = scope;
  // A descending order walks from the high value to the low one.
  const ScopeValue& first = order->descending ? bottom : top;
  const ScopeValue& last = order->descending ? top : bottom;
  scope->topText = CopyText(top.text.c_str());
  scope->bottomText = hasBottom ? CopyText(bottom.text.c_str()) : nullptr;
  scope->firstKey = CopyBytes(first.key);
  scope->firstLength = static_cast<uint16_t>(first.key.size());
  scope->lastKey = CopyBytes(last.key);
  scope->lastLength = static_cast<uint16_t>(last.key.size());
  if (scope->topText == nullptr || (hasBottom && scope->bottomText == nullptr) ||
      scope->firstKey == nullptr || scope->lastKey == nullptr) {
    FreeScope(*order);
    return RaiseError(kErrAllocation);
  }

  // The condition is built from the engine's view of the order; an engine
  // that names no order text gets the key range alone (and 0, unraised).
  bool hasOrderText = false;
  const std::string orderText =
      EngineOrderText(wa, *state, &EngineServices::orderText, &hasOrderText);
  if (hasOrderText && orderText.empty()) return 0;
  bool hasKeyService = false;
  std::string k = EngineOrderText(wa, *state, &EngineServices::keyExpression, &hasKeyService);
  if (k.empty()) {
    char text[ntx::kExpressionCapacity];
    ntx::HeaderText(order->header, ntx::header_offset::kKeyExpression, text);
    k = text;
  }
  const std::string condition =
      ConditionText(wa->task, order->keyType, k, top, hasBottom ? &bottom : nullptr);
  expr::CompiledExpr* compiled = CompileCondition(wa, *state, condition.c_str());
  if (compiled == nullptr) {
    FreeScope(*order);
    return 0;
  }
  scope->condition = MakeCondition(condition.c_str(), compiled);
  if (scope->condition == nullptr) {
    FreeScope(*order);
    return 0;
  }
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfClearScope(WORKAREA* wa) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return 1;
  dbf::ResetOrderPositions(*state);
  ntx::OrderState* order = ntx::CurrentOrder(*state);
  if (order != nullptr) FreeScope(*order);
  return 1;
}
